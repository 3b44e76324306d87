// The reader driver, behind the real pcscd and libpcsclite.
#include <gtest/gtest.h>

#include "tests/sim/client.h"
#include "tests/sim/commands.h"
#include "tests/sim/private_pcscd.h"

namespace sim {
namespace {

TEST(ReaderDriver, CarriesCommandsToOneLastingToken) {
    if (PrivatePcscd::MustBeSkipped()) GTEST_SKIP() << PrivatePcscd::kSkipReason;
    const PrivatePcscd pcscd;
    {
        Client first;
        ASSERT_EQ(first.Connect(), 0U);
        ASSERT_EQ(first.GetAttribute(0x7FFF0003), 0U);
        EXPECT_EQ(first.text, "Ulvaris UlvarKey 00 00|");
        ASSERT_EQ(first.Send(Apdu(0x30, Initialisation("so secret"))), 0U);
        EXPECT_EQ(StatusOf(first.answer), Status::kOk);
    }
    Client second;
    ASSERT_EQ(second.Connect(), 0U);
    ASSERT_EQ(second.Send(Apdu(0x34, Pin("so secret"))), 0U);
    EXPECT_EQ(StatusOf(second.answer), Status::kOk);

    // Long in both directions, in the token's own byte order of Lc and Le.
    const Fields data = Fields().U8Prefixed(Bytes(255, 0xA5));
    ASSERT_EQ(second.Send(Apdu(0x3B, data)), 0U);
    EXPECT_EQ(PayloadOf(second.answer), Fields(data).Finish());
    ASSERT_EQ(second.Send(Apdu(0xB0, Fields().Put(Bytes(1298)))), 0U);
    EXPECT_EQ(StatusOf(second.answer), Status::kNoSuchSession);

    // What the stand-in does likewise: no waiting for another's transaction, only a refusal.
    constexpr uint32_t kSharingViolation = 0x8010000B;
    Client third;
    ASSERT_EQ(third.Connect(), 0U);
    ASSERT_EQ(second.Begin(), 0U);
    EXPECT_EQ(third.GetAttribute(0x7FFF0003), kSharingViolation);
    EXPECT_EQ(third.GetAttribute(0x7FFF0003), kSharingViolation);
    ASSERT_EQ(second.End(), 0U);
    EXPECT_EQ(third.GetAttribute(0x7FFF0003), 0U);
}

}  // namespace
}  // namespace sim
