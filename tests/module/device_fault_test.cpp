// Card resets, device sessions that are lost or cannot be closed, and the meaning of the device's codes.
#include "tests/host/fixture.h"
#include "tests/host/inquiries.h"
#include "tests/host/rsa.h"
#include "tests/module/device_commands.h"

namespace test {
namespace {

constexpr uint32_t kResetCard = 0x80100068;
constexpr uint32_t kLostFrame = 0x8010002F;

using CardReset = TokenTest;

// A trial run counts the exchanges that creating and destroying an object takes. The same work is
// then repeated with a reset after the first exchange, after the second, and so on to the last.
TEST_F(CardReset, IsAnsweredByReconnectingWhereverItStrikes) {
    const Template note{{CKA_CLASS, CKO_DATA}, {CKA_VALUE, "value"}};
    sim::Reset();
    EXPECT_EQ(GetSlotInfo().rv, CKR_OK);
    sim::Reset();
    // A reset is pending when the count starts, so whatever exchanges the reconnection sends are
    // counted too.
    const size_t before = sim::CountApdus();
    Must(C_DestroyObject(session_, *session_.Create(note)));
    const size_t apdus = sim::CountApdus() - before;

    for (size_t number = 1; number <= apdus; ++number) {
        // Each round puts its hook at another exchange, so the one from the round before has to go
        // first.
        sim::ClearHooks();
        sim::AfterApdu(number, [](sim::Exchange&) { sim::Reset(); });
        ASSERT_EQ(C_DestroyObject(session_, *session_.Create(note)), CKR_OK) << number;
        // The recovery may not leave a transaction open on the card, even when the call itself
        // succeeds.
        ASSERT_EQ(sim::GetUsage().transactions, 0U) << number;
    }
}

TEST_F(CardReset, OnAReaderThatSpeaksOnlyT0CostsNeitherTheSessionNorTheLogin) {
    StartWith({.speaksOnlyT0 = true});
    sim::Reset();
    EXPECT_EQ(GenerateRandom(session_, 32).rv, CKR_OK);
    sim::Reset();
    // Without this the module could answer from a state it remembers, and the login on the token
    // would go unchecked.
    ExpireCaches();
    EXPECT_EQ(StateOf(session_), CKS_RW_USER_FUNCTIONS);
    EXPECT_EQ(GenerateRandom(session_, 32).rv, CKR_OK);
}

// Eight failures are followed by a ninth attempt, which succeeds. With nine failures the ninth
// attempt fails too, and the call gives up.
TEST_F(CardReset, IsAnsweredAtMostEightTimesInOneCommand) {
    command::Fail(command::kRandom, kResetCard, 8);
    EXPECT_EQ(GenerateRandom(session_, 32).rv, CKR_OK);
    command::Fail(command::kRandom, kResetCard, 9);
    EXPECT_EQ(GenerateRandom(session_, 32).rv, CKR_DEVICE_ERROR);
    // Giving up leaves no lasting damage: the next call works without a new login.
    EXPECT_EQ(GenerateRandom(session_, 32).rv, CKR_OK);
}

using DeviceSession = TokenTest;

// The loss is noticed in three ways: by a command that needs the device session, by a query of the
// state, and by a logout.
TEST_F(DeviceSession, ThatIsLostTakesTheLoginWithIt) {
    sim::DropDeviceSessions();
    EXPECT_EQ(GenerateRandom(session_, 32).rv, CKR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(StateOf(session_), CKS_RW_PUBLIC_SESSION);

    Must(session_.Login());
    sim::DropDeviceSessions();
    ExpireCaches();
    EXPECT_EQ(StateOf(session_), CKS_RW_PUBLIC_SESSION);

    Must(session_.Login());
    sim::DropDeviceSessions();
    // A logout finds its goal already reached, so the lost device session is no error here.
    EXPECT_EQ(C_Logout(session_), CKR_OK);
}

TEST_F(DeviceSession, ThatIsLostFailsTheSignatureOrImportInProgress) {
    const CK_OBJECT_HANDLE key = *session_.Create(RsaPrivateKey());
    // The token does not see this command and keeps its device session; the module alone takes it
    // for lost.
    command::Fail(command::kSign, command::kNoSuchSession);
    EXPECT_EQ(session_.Sign(CKM_RSA_PKCS, key, ToBytes("abc")).rv, CKR_SESSION_HANDLE_INVALID);
    Must(session_.Login());
    EXPECT_EQ(session_.Sign(CKM_RSA_PKCS, key, ToBytes("abc")).rv, CKR_OK);
    // The login has opened a new device session, and the old one still existed on the token. The
    // count of 1 shows that it was not left behind.
    EXPECT_EQ(sim::GetUsage().deviceSessions, 1U);

    command::Fail(command::kLoadKey, command::kNoSuchSession);
    // The same code as for the signature above, but an import reports the lost login instead of an
    // invalid session.
    EXPECT_EQ(session_.Create(RsaPrivateKey()).rv, CKR_USER_NOT_LOGGED_IN);
}

TEST_F(DeviceSession, IsOpenedAgainByALoginButNotForEver) {
    sim::DropDeviceSessions();
    // This empties the record, so that the next TakeCommands returns what the login sent and
    // nothing earlier.
    TakeCommands();
    EXPECT_EQ(session_.Login(), CKR_OK);
    // The first login meets the lost device session, a new one is opened, and the login is sent
    // again.
    EXPECT_EQ(TakeCommands(), (Bytes{command::kLogin, command::kOpenSession, command::kLogin}));

    // Now each exchange loses the device session again, including one just opened, so a login that
    // retried without limit would not return.
    sim::BeforeApdu(sim::kEveryApdu, [](sim::Exchange&) { sim::DropDeviceSessions(); });
    EXPECT_EQ(session_.Login(), CKR_DEVICE_ERROR);
}

TEST_F(DeviceSession, ThatFailsToCloseIsClosedByTheNextLoginOrConnectionToThatToken) {
    Must(C_Logout(session_));
    command::Fail(command::kCloseSession, command::kCommunicationError);
    // The caller's session is closed all the same; what remains is the device session on the
    // token, which the module has to remember.
    EXPECT_EQ(C_CloseSession(session_), CKR_OK);
    EXPECT_EQ(sim::GetUsage().deviceSessions, 1U);
    Must((*Session::Open()).Login());
    EXPECT_EQ(sim::GetUsage().deviceSessions, 1U) << "only the new one";

    command::Fail(command::kCloseSession, command::kCommunicationError);
    // What is left to close has to outlast C_Finalize, since the connection that closes it comes
    // after the next Initialize.
    Must(C_Finalize(nullptr));
    sim::AddReader();
    Initialize();
    TakeCommands();
    Must(GetTokenInfo(1).rv);
    // The token in slot 1 is a different one. It may not be sent a close command for a device
    // session of the token in slot 0.
    EXPECT_THAT(TakeCommands(), testing::Each(command::kReadInfo));
    Must(GetTokenInfo(0).rv);
    EXPECT_EQ(sim::GetUsage().deviceSessions, 0U);
}

TEST_F(DeviceSession, ThatFailToCloseAreKeptHoweverManyUntilTheirTokensHaveClosedThem) {
    constexpr CK_SLOT_ID kTokens = 70;
    // The fixture already has slot 0, so the loop adds 69 readers to reach 70.
    for (CK_SLOT_ID slot = 1; slot < kTokens; ++slot) sim::AddReader();
    Must(ListSlots().rv);
    // A search makes the module open a device session on each added token; with that of session_
    // in slot 0 there are 70.
    for (CK_SLOT_ID slot = 1; slot < kTokens; ++slot) Must((*Session::Open(slot)).Find({}).rv);
    EXPECT_EQ(sim::GetUsage().deviceSessions, kTokens);
    command::Fail(command::kCloseSession, command::kCommunicationError, kTokens);
    Must(C_Finalize(nullptr));
    EXPECT_EQ(sim::GetUsage().deviceSessions, kTokens);

    // The first token cannot close its own at once either.
    Initialize();
    // The single failure strikes at slot 0, which is asked first. The other 69 close theirs, which
    // leaves 1.
    command::Fail(command::kCloseSession, command::kCommunicationError);
    for (CK_SLOT_ID slot = 0; slot < kTokens; ++slot) Must(GetTokenInfo(slot).rv);
    EXPECT_EQ(sim::GetUsage().deviceSessions, 1U);
    // What failed to close a second time has to be carried through another C_Finalize as well.
    Must(C_Finalize(nullptr));
    Initialize();
    Must(GetTokenInfo(0).rv);
    EXPECT_EQ(sim::GetUsage().deviceSessions, 0U);
}

using PinCheck = TokenTest;

/// A PIN change lost on its way is found out by presenting the new PIN, which the token refuses and counts. The old
/// one, right then, comes after it, so that the count starts again.
TEST_F(PinCheck, EndsWithTheOldPinAfterAChangeThatWasLostOnItsWay) {
    constexpr uint8_t kChangeSoPin = 0x32;
    constexpr uint8_t kVerifySoPin = 0x34;
    constexpr uint8_t kVerifyUserPin = 0x35;
    struct Case {
        CK_USER_TYPE user;
        std::string_view oldPin;
        uint8_t change;
        uint8_t check;
    };
    // The check command is the one that presents the PIN of the same user, so that the loop below
    // can pick it out for either.
    const Case cases[] = {{CKU_USER, kUserPin, command::kChangeUserPin, kVerifyUserPin},
                          {CKU_SO, kSoPin, kChangeSoPin, kVerifySoPin}};
    for (const Case& c : cases) {
        // The user is logged in at the start of the first round and the SO needs a login of its
        // own in the second, so each round logs out first.
        Must(C_Logout(session_));
        Must(session_.Login(c.user, c.oldPin));
        command::Fail(c.change, kLostFrame);
        // This drops the exchanges of the login, which presented the old PIN too and could be
        // mistaken for the check.
        sim::TakeApdus();
        EXPECT_EQ(session_.SetPin(c.oldPin, "never taken pin"), CKR_DEVICE_ERROR);
        sim::ClearHooks();
        std::string lastPresented;
        for (const sim::SentApdu& apdu : sim::TakeApdus()) {
            // Each match overwrites the one before, so the last PIN presented remains. Ending with
            // the new one would leave a wrong try on the token's counter.
            if (apdu.command == c.check) lastPresented.assign(apdu.bytes.begin(), apdu.bytes.end());
        }
        EXPECT_NE(lastPresented.find(c.oldPin), std::string::npos) << c.user;
        // Setting the old PIN to itself proves that the token still has it, and leaves it as it
        // was.
        EXPECT_EQ(session_.SetPin(c.oldPin, c.oldPin), CKR_OK) << c.user;
    }
}

using DeviceCode = TokenTest;

TEST_F(DeviceCode, BecomesTheReturnValueOfTheCall) {
    constexpr uint32_t kGarbledAnswer = 31;
    const std::pair<std::vector<uint32_t>, CK_RV> table[] = {
        {{kGarbledAnswer, 995, 1167, 1617, 0x80100017, 0x80100069, 0x8010000C, 0x80100009, 0x8010002E},
         CKR_DEVICE_REMOVED},
        {{35, 1107}, CKR_USER_PIN_NOT_INITIALIZED},
        {{69}, CKR_SESSION_COUNT},
        {{80, 120, 170, 234, 1413, 1627, 1743, 0x80090004}, CKR_FUNCTION_FAILED},
        {{112, 8248, 10093}, CKR_DEVICE_MEMORY},
        {{119, 232, 603, 8262, 8308, 10014}, CKR_GENERAL_ERROR},
        {{221}, CKR_USER_ALREADY_LOGGED_IN},
        {{1363}, CKR_SESSION_EXISTS},
        {{1365}, CKR_USER_NOT_LOGGED_IN},
        {{0x80090003}, CKR_KEY_TYPE_INCONSISTENT},
        {{0x80090006}, CKR_SIGNATURE_INVALID},
        {{0x8010002A, 0x8010006B}, CKR_PIN_INCORRECT},
        {{0x8010006C}, CKR_PIN_LOCKED},
        {{0x8010006F}, CKR_USER_NOT_LOGGED_IN},
        {{0x8010000D, 0x80100015, 0x8010001C, 0x80100065}, CKR_TOKEN_NOT_RECOGNIZED},
        {{0x80100002, 0x8010006E}, CKR_FUNCTION_CANCELED},
        {{0x80100006}, CKR_HOST_MEMORY},
        {{22, 1359, 1638, 8398, 0x80090008, 0x8010001E, 0x80100003, 0x8010000A, 0x80100013, 0x80100066},
         CKR_DEVICE_ERROR},
        {{command::kNoSuchSession}, CKR_SESSION_HANDLE_INVALID},
    };
    // The PIN is a new one, so that a lost answer is not taken for a change that the token made.
    for (const auto& [codes, expected] : table) {
        for (const uint32_t code : codes) {
            // The failing command does not reach the token, so kUserPin stays the right old PIN
            // for each following code.
            command::Fail(command::kChangeUserPin, code);
            EXPECT_EQ(session_.SetPin(kUserPin, "another pin"), expected) << std::hex << code;
            if (expected != CKR_DEVICE_REMOVED) continue;
            // The token is still there, but a removal code says otherwise; it starts afresh. A garbled answer came
            // from the token, which the next look finds there.
            const CK_RV afterwards = code == kGarbledAnswer ? CKR_OK : CKR_SESSION_HANDLE_INVALID;
            EXPECT_EQ(GetSessionInfo(session_).rv, afterwards) << std::hex << code;
            // The removal has ended the session, so the following codes need a fresh one.
            Restart();
        }
    }
    // That code has to stay last in the table: it costs the login, which an entry after it would
    // need.
    EXPECT_EQ(StateOf(session_), CKS_RW_PUBLIC_SESSION) << "the last code means that the login is lost";
}

// The first such code makes the module ask for the signature again. When the repeated command gets
// it too, the call ends with the return value that the table above has for 234.
TEST_F(DeviceCode, ForALongerSignatureIsBelievedOnce) {
    constexpr uint32_t kMoreData = 234;
    const CK_OBJECT_HANDLE key = *session_.Create(RsaPrivateKey());
    command::Fail(command::kSign, kMoreData);
    EXPECT_EQ(session_.Sign(CKM_RSA_PKCS, key, ToBytes("abc")).rv, CKR_OK);
    command::Fail(command::kSign, kMoreData, 2);
    EXPECT_EQ(session_.Sign(CKM_RSA_PKCS, key, ToBytes("abc")).rv, CKR_FUNCTION_FAILED);
}

TEST_F(DeviceCode, OfATransactionFailsOnlyTheCallThatCouldNotBeginIt) {
    // Without a transaction the command is not sent, so the call fails. When only the end fails,
    // the change is already made and the call succeeds.
    sim::FailNext(sim::Call::kBeginTransaction, command::kCommunicationError);
    EXPECT_EQ(session_.SetPin(kUserPin, kUserPin), CKR_DEVICE_ERROR);
    sim::FailNext(sim::Call::kEndTransaction, command::kCommunicationError);
    EXPECT_EQ(session_.SetPin(kUserPin, kUserPin), CKR_OK);

    // A storage that had stayed busy would pass for present.
    sim::Pull();
    ExpireCaches();
    EXPECT_EQ(GetSessionInfo(session_).rv, CKR_DEVICE_REMOVED);
}

}  // namespace
}  // namespace test
