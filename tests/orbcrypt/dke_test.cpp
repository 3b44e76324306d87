// The standard S-boxes, and the forms in which an S-box can be given.
#include "orbcrypt/dke.h"

#include <gtest/gtest.h>

#include "tests/common/known_answers.h"
#include "tests/common/refusal.h"

namespace orb {
namespace {

using test::Bytes;
using test::FromHex;
using test::Refusal;
using test::RefusalOf;
using test::ToHex;

// Checks that a 64-byte S-box is found alike by its table, its encoded OID and its dotted OID, and
// that refused input leaves the caller's buffer untouched. Decoding lets a two-byte box through;
// the size is checked when the box is expanded into a KExt.
std::string Decoded(pel::ByteView theEncoded) {
    pel::BufferDynamic dke;
    EXPECT_TRUE(DecodeDke(theEncoded, dke, CKR_ARGUMENTS_BAD));
    return ToHex(dke);
}

TEST(Dke, EachStandardSBoxIsFoundByValueAndByName) {
    for (int number = 1; number <= 10; ++number) {
        const std::string sbox = ToHex(test::SBox(number));
        EXPECT_EQ(Decoded(GostSBoxTables[number - 1]), sbox);
        EXPECT_EQ(Decoded(GostSBoxOids[number - 1]), sbox);
        // The dotted form yields the whole OCTET STRING: tag 04, then length 40, which is 64
        // bytes.
        EXPECT_EQ(ToHex(GetDkeByOid("1.2.804.2.1.1.1.1.1.1.10." + std::to_string(number))), "0440" + sbox);
    }
    EXPECT_EQ(Decoded({}), ToHex(test::SBox(1)));
    // The last arc must match as written, so 01 is not taken for 1.
    EXPECT_TRUE(GetDkeByOid("1.2.804.2.1.1.1.1.1.1.10.01").empty());
}

TEST(Dke, RefusalsLeaveTheOutputAlone) {
    pel::BufferDynamic dke(FromHex("abcd"));
    // Arc 0b is 11, one past the last box. This unknown OID returns false, while the NULL below
    // throws.
    EXPECT_FALSE(DecodeDke(FromHex("060c 2a8624020101010101010a0b"), dke, CKR_ARGUMENTS_BAD));
    EXPECT_EQ(RefusalOf([&] { DecodeDke(FromHex("0500"), dke, CKR_ARGUMENTS_BAD); }),
              Refusal(CKR_ARGUMENTS_BAD, "Cannot decode DKE"));
    EXPECT_EQ(ToHex(dke), "abcd");
}

TEST(Dke, SizesAreCheckedAtExpansion) {
    EXPECT_EQ(Decoded(FromHex("0402abcd")), "abcd");
    KExt table;
    const Refusal badDke(CKR_MECHANISM_PARAM_INVALID, "DKE size should be 64 bytes");
    EXPECT_EQ(RefusalOf([&] { ExpandDke(Bytes(63), table); }), badDke);
    EXPECT_EQ(RefusalOf([&] { PrepareHashParams(GostHashZeroStartVector, Bytes(65), table); }), badDke);
    // Both sizes are wrong here, and the IV is reported first.
    EXPECT_EQ(RefusalOf([&] { PrepareHashParams(Bytes(8), Bytes(65), table); }),
              Refusal(CKR_MECHANISM_PARAM_INVALID, "IV size should be 32 bytes"));
}

}  // namespace
}  // namespace orb
