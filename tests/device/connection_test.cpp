// What the device object asks of the smart-card service, and what it leaves alone.
#include "tests/device/scripted_service.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t kShared = 2;
constexpr uint32_t kNoService = 0x8010001D;

using ConnectionTest = ScriptedTest;

TEST_F(ConnectionTest, NothingIsContactedBeforeAConnection) {
    size_t length = 0;
    EXPECT_EQ(token.ReadFile({}, 1, nullptr, &length), 1200U);
    EXPECT_EQ(token.Reconnect(), 1200U);
    EXPECT_THAT(script.calls, IsEmpty());
}

TEST_F(ConnectionTest, AnIndexBeyondTheReadersConnectsToNothing) {
    EXPECT_EQ(token.Connect(2, kShared), 0x8010000C);
    EXPECT_THAT(script.calls, ElementsAre("establish 2", "list"));
}

TEST_F(ConnectionTest, AReaderThatRefusesT1IsSpokenToInT0AndLetGoInOrder) {
    script.results["connect"] = {0x8010000F};
    script.protocol = 1;
    {
        UlmiraToken device;
        EXPECT_EQ(device.Connect(1, kShared), 0U);
        EXPECT_EQ(device.Logout({}), 0U);
        EXPECT_EQ(device.Reconnect(), 0U);
        EXPECT_EQ(device.Logout({}), 0U);
    }
    EXPECT_THAT(script.calls, ElementsAre("establish 2", "list", "connect second T1", "connect second T0",
                                          "transmit T0", "reconnect T0|T1", "transmit T0", "disconnect", "release"));
}

TEST_F(ConnectionTest, AFailedListingIsRepeatedOnceWithANewContext) {
    uint32_t count = 0;
    script.results["list"] = {0x8010001E};
    EXPECT_EQ(token.GetReaderCount(count), 0U);
    EXPECT_EQ(count, 2U);

    script = {};
    script.results["list"] = {0x8010001E, 0x8010002E};
    EXPECT_EQ(token.GetReaderCount(count), 0x8010002E);
    EXPECT_THAT(script.calls, ElementsAre("list", "release", "establish 2", "list"));
}

TEST_F(ConnectionTest, AMissingServiceIsACodeAndIsTriedAgainNextTime) {
    script.results["establish"] = {5, kNoService, kNoService, kNoService};
    EXPECT_EQ(token.Connect(0, kShared), kNoService);
    EXPECT_THAT(script.calls, ElementsAre("establish 2", "establish 0"));
    EXPECT_EQ(UlmiraToken::CheckPcscService(), kNoService);
    EXPECT_EQ(token.Connect(0, kShared), 0U);
}

TEST_F(ConnectionTest, TheApplicationsConnectionIsNeverDisconnectedAndSpeaksWhatTheServiceSays) {
    script.protocol = 1;
    {
        UlmiraToken device;
        EXPECT_EQ(device.SetSmartcardCtx(7), 0U);
        EXPECT_EQ(device.BeginTransaction(), 0U);
        EXPECT_EQ(device.Logout({}), 0U);
        EXPECT_EQ(device.EndTransaction(), 0U);
        EXPECT_EQ(device.Reconnect(), 0U);
    }
    EXPECT_THAT(script.calls,
                ElementsAre("status", "begin", "transmit T0", "end", "establish 2", "reconnect T0|T1", "release"));
}

}  // namespace
