// Initialising a token, its PINs, and logging in and out.
#include "tests/host/fixture.h"
#include "tests/host/inquiries.h"
#include "tests/host/rsa.h"
#include "tests/module/device_commands.h"

namespace test {
namespace {

using testing::Contains;
using testing::Each;

// The tests compare the whole flag word, so one flag too many fails them just as one too few does.
constexpr CK_FLAGS kBlank = CKF_RNG | CKF_LOGIN_REQUIRED;
constexpr CK_FLAGS kReady = kBlank | CKF_TOKEN_INITIALIZED | CKF_USER_PIN_INITIALIZED;

// Asks for the token information anew on each call, so calls before and after a step show what the
// step changed.
CK_FLAGS TokenFlags() {
    return (*GetTokenInfo()).flags;
}

using BlankToken = BlankTokenTest;

// Walks a token from blank to usable and looks at its flags, label and error codes after each
// step. InitToken sets the label and the SO PIN; InitPin, called by the SO, then sets the user
// PIN. Until that second step even the mechanism list is refused.
TEST_F(BlankToken, BecomesUsableInTwoSteps) {
    Initialize();
    CK_ULONG count = 0;
    EXPECT_EQ(TokenFlags(), kBlank);
    EXPECT_EQ(Text((*GetTokenInfo()).label), "");
    // "short" has five characters, one below the minimum of 6 that DescribesItself expects. The
    // overlong PIN on the next line gets another code, so the two refusals can be told apart.
    EXPECT_EQ(InitToken(0, "short"), CKR_PIN_LEN_RANGE);
    EXPECT_EQ(InitToken(0, std::string(1025, 'x')), CKR_ARGUMENTS_BAD);

    // The label takes up the whole 32-character field of CK_TOKEN_INFO, which leaves no padding
    // and no terminator. A reader that looked for either would run on into the next field.
    ASSERT_EQ(InitToken(0, kSoPin, "A label that fills all 32 places"), CKR_OK);
    EXPECT_EQ(TokenFlags(), kBlank | CKF_TOKEN_INITIALIZED);
    EXPECT_EQ(Text((*GetTokenInfo()).label), "A label that fills all 32 places");
    EXPECT_EQ(C_GetMechanismList(0, nullptr, &count), CKR_USER_PIN_NOT_INITIALIZED);
    // Opened only after InitToken, because PKCS #11 refuses to initialise a token while a session
    // is open on it.
    const Session session = *Session::Open();
    EXPECT_EQ(session.Login(), CKR_USER_PIN_NOT_INITIALIZED);
    EXPECT_EQ(session.InitPin(kUserPin), CKR_USER_NOT_LOGGED_IN) << "initialising the token is no login";

    Must(session.Login(CKU_SO, kSoPin));
    ASSERT_EQ(session.InitPin(kUserPin), CKR_OK);
    EXPECT_EQ(StateOf(session), CKS_RW_SO_FUNCTIONS);
    EXPECT_EQ(TokenFlags(), kReady);
    EXPECT_EQ(C_GetMechanismList(0, nullptr, &count), CKR_OK);
    // The user logs in straight over the SO, with no C_Logout between them.
    EXPECT_EQ(session.Login(), CKR_OK);
}

TEST_F(BlankToken, MayAskForARandomValueOfUpTo255Bytes) {
    Initialize();
    // 255 is the last length accepted and 256 the first refused. Cut to one byte, 256 would become
    // 0 and 0xFFFFFFFF would become 255, which both pass, so these cases also catch a length
    // narrowed before it is checked.
    const std::pair<uint32_t, CK_RV> cases[] = {
        {0, CKR_OK}, {255, CKR_OK}, {256, CKR_DEVICE_ERROR}, {0xFFFFFFFF, CKR_DEVICE_ERROR}};
    for (const auto& [length, expected] : cases) {
        // Readers from earlier rounds are not removed here, so the new token is taken from the
        // back of the slot list.
        sim::AddReader({.token = {.randomValueLength = length}});
        EXPECT_EQ(InitToken((*ListSlots()).back()), expected) << length;
    }
}

using Token = TokenTest;

TEST_F(Token, DescribesItself) {
    // Leaves a read-only session open beside the fixture's read/write one. That is why the counts
    // below are 2 sessions, 1 of them read/write.
    Must(Session::Open(0, CKF_SERIAL_SESSION).rv);
    const CK_TOKEN_INFO info = *GetTokenInfo();
    EXPECT_EQ(Text(info.manufacturerID), "Ulvaris plc");
    EXPECT_EQ(Text(info.model), "UlvarKey sim");
    EXPECT_EQ(Text(info.serialNumber), sim::GetSerialNumber());
    EXPECT_EQ(Text(info.hardwareVersion), "4.15");
    EXPECT_EQ(Text(info.firmwareVersion), "1.0");
    using Numbers = std::vector<CK_ULONG>;
    // Compared as one vector, so a failure prints all six numbers together.
    EXPECT_EQ((Numbers{info.ulMaxSessionCount, info.ulSessionCount, info.ulMaxRwSessionCount, info.ulRwSessionCount,
                       info.ulMinPinLen, info.ulMaxPinLen}),
              (Numbers{CK_EFFECTIVELY_INFINITE, 2, CK_EFFECTIVELY_INFINITE, 1, 6, 80}));
    EXPECT_THAT((Numbers{info.ulTotalPublicMemory, info.ulFreePublicMemory, info.ulTotalPrivateMemory,
                         info.ulFreePrivateMemory}),
                Each(CK_UNAVAILABLE_INFORMATION));
}

TEST_F(Token, IsErasedOnlyWithItsSoPin) {
    // The object is public, since closing the only session ends the login and the search after the
    // failed InitToken runs without one.
    const CK_OBJECT_HANDLE object = *session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_PRIVATE, false}});
    Must(C_CloseSession(session_));
    EXPECT_EQ(InitToken(0, "not the PIN"), CKR_PIN_INCORRECT);
    EXPECT_EQ((*Session::Open()).FindOne({{CKA_CLASS, CKO_DATA}}), object);

    // The session opened for the search above is still open and would stand in the way of
    // InitToken.
    Must(C_CloseAllSessions(0));
    ASSERT_EQ(InitToken(0, kSoPin, "Second life"), CKR_OK);
    EXPECT_EQ(Text((*GetTokenInfo()).label), "Second life");
    EXPECT_EQ(TokenFlags(), kBlank | CKF_TOKEN_INITIALIZED);
    const Session session = *Session::Open();
    // The old handle is tried as well as a new search, because a handle still remembered by the
    // module would not show up in the search.
    EXPECT_EQ(session.Get(object, CKA_CLASS).rv, CKR_OBJECT_HANDLE_INVALID);
    EXPECT_EQ(*session.Find({{CKA_CLASS, CKO_DATA}}), Handles());
}

TEST_F(Token, ThatIsDamagedIsCuredByInitialisingIt) {
    constexpr uint8_t kRevisionFile = 0;
    const CK_OBJECT_HANDLE object = *session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_PRIVATE, false}});
    for (const uint8_t file : sim::ListFiles()) sim::PlantFile(file, Bytes(16, 0xEE));
    // Comes after the loop, which would otherwise overwrite the empty file with 16 bytes again.
    sim::PlantFile(kRevisionFile, {});
    // Without this the module could answer from what it read before the damage.
    ExpireCaches();
    EXPECT_NE(session_.Find({}).rv, CKR_OK);
    EXPECT_EQ(CK_ULONG{(*GetSessionInfo(session_)).ulDeviceError}, 0x8E000001U);
    // A token whose files cannot be read reports the same flags as one that was never initialised,
    // and the login below is refused to match.
    EXPECT_EQ(TokenFlags(), kBlank);
    EXPECT_EQ(session_.Login(), CKR_USER_PIN_NOT_INITIALIZED);

    Must(C_CloseSession(session_));
    PrepareToken();
    const Session session = *Session::Open();
    EXPECT_EQ(session.Login(), CKR_OK);
    EXPECT_EQ(CK_ULONG{(*GetSessionInfo(session)).ulDeviceError}, 0U);
    EXPECT_EQ(session.Get(object, CKA_CLASS).rv, CKR_OBJECT_HANDLE_INVALID);
}

using Login = TokenTest;

TEST_F(Login, HoldsForAllSessionsUntilTheLogout) {
    // Opened after the fixture's login, yet it starts in the user state: the login belongs to the
    // token and not to one session.
    const Session readOnly = *Session::Open(0, CKF_SERIAL_SESSION);
    EXPECT_EQ(StateOf(readOnly), CKS_RO_USER_FUNCTIONS);
    EXPECT_EQ(session_.Login(), CKR_OK) << "a second login is checked, not refused";
    // A wrong PIN on a repeated login is reported but does not end the login that already holds,
    // as the next line checks.
    EXPECT_EQ(session_.Login(CKU_USER, kSoPin), CKR_PIN_INCORRECT);
    EXPECT_EQ(StateOf(session_), CKS_RW_USER_FUNCTIONS);
    // Leaves a search active on session_, so that the logout through the other session has
    // something to end.
    Must(C_FindObjectsInit(session_, nullptr, 0));
    EXPECT_EQ(C_FindObjectsInit(session_, nullptr, 0), CKR_OPERATION_ACTIVE);

    // Empties the record of commands, so that the next TakeCommands shows only what the logout
    // sent.
    TakeCommands();
    EXPECT_EQ(C_Logout(readOnly), CKR_OK);
    EXPECT_EQ(TakeCommands(), Bytes{command::kLogout});
    EXPECT_EQ(StateOf(readOnly), CKS_RO_PUBLIC_SESSION);
    EXPECT_EQ(StateOf(session_), CKS_RW_PUBLIC_SESSION);
    EXPECT_EQ(C_FindObjectsFinal(session_), CKR_OPERATION_NOT_INITIALIZED);
    EXPECT_EQ(C_Logout(session_), CKR_USER_NOT_LOGGED_IN);
}

TEST_F(Login, EndsEvenWhenTheTokenFailsToLogOut) {
    command::Fail(command::kLogout, command::kCommunicationError);
    // The caller learns of the device error, but must not be left logged in because of it.
    EXPECT_EQ(C_Logout(session_), CKR_DEVICE_ERROR);
    ExpireCaches();
    EXPECT_EQ(StateOf(session_), CKS_RW_PUBLIC_SESSION);
}

TEST_F(Login, OfTheSoExcludesReadOnlySessionsAndTheUser) {
    const Session readOnly = *Session::Open(0, CKF_SERIAL_SESSION);
    EXPECT_EQ(readOnly.SetPin(kUserPin, "another"), CKR_SESSION_READ_ONLY);
    EXPECT_EQ(readOnly.InitPin("another"), CKR_SESSION_READ_ONLY);
    EXPECT_EQ(session_.Login(CKU_SO, kSoPin), CKR_SESSION_READ_ONLY_EXISTS);
    // The SO can log in only once the last read-only session is gone; the failed attempt above
    // shows the refusal while one is open.
    Must(C_CloseSession(readOnly));
    EXPECT_EQ(session_.Login(CKU_SO, kUserPin), CKR_PIN_INCORRECT);

    // The user is still logged in here, and the SO's login takes over without a C_Logout.
    ASSERT_EQ(session_.Login(CKU_SO, kSoPin), CKR_OK);
    EXPECT_EQ(Session::Open(0, CKF_SERIAL_SESSION).rv, CKR_SESSION_READ_WRITE_SO_EXISTS);
    EXPECT_EQ(StateOf(*Session::Open()), CKS_RW_SO_FUNCTIONS);
    ExpireCaches();
    // The SO does not count as a user: even one random byte is refused as if nobody had logged in.
    EXPECT_EQ(GenerateRandom(session_, 1).rv, CKR_USER_NOT_LOGGED_IN);
}

TEST_F(Login, OfTheSoLeavesNoWayToSetTheUserPinOnceItHasEnded) {
    // The lambdas capture by reference, so each one acts on the session_ that Restart has set up
    // for its round.
    const std::function<CK_RV()> endings[] = {
        [&] { return C_Logout(session_); },
        [&] { return session_.Login(); },
        [&] { return C_CloseSession(session_); },
        [&] { return C_CloseAllSessions(0); },
    };
    for (const auto& end : endings) {
        Restart();
        Must(session_.Login(CKU_SO, kSoPin));
        Must(end());
        const Session session = *Session::Open();
        TakeCommands();
        EXPECT_EQ(session.InitPin("intruder"), CKR_USER_NOT_LOGGED_IN);
        // No command may reach the token: the refusal has to come from the module itself, which no
        // longer has an SO PIN to use.
        EXPECT_EQ(TakeCommands(), Bytes());
    }
}

TEST_F(Login, OfTheSoKeepsItsPinForAsLongAsItLasts) {
    // The SO logs in once, before the loop, so the events add up: each meets the state left by
    // those before it. The empty first event is the baseline, and from the second on the PIN must
    // also have outlasted an InitPin.
    const std::function<void()> events[] = {
        [] {},
        // Opens a device session, to read the revision.
        [&] { Must(session_.Find({}).rv); },
        [&] {
            sim::DropDeviceSessions();
            ExpireCaches();
            // The result is not checked, since only the login state and the InitPin after it
            // matter.
            session_.Find({});
        },
        // A command that the token refuses for want of a device session.
        [&] {
            // A session object, because the SO may not create token objects.
            const CK_OBJECT_HANDLE key = *session_.Create(RsaPublicKey().With({{CKA_TOKEN, false}}));
            command::Fail(command::kEncrypt, command::kNoSuchSession);
            EXPECT_EQ(session_.Encrypt(CKM_RSA_PKCS, key, ToBytes("abc")).rv, CKR_SESSION_HANDLE_INVALID);
        },
        [&] { EXPECT_EQ(session_.Login(CKU_USER, "not the PIN"), CKR_PIN_INCORRECT); },
    };
    Must(session_.Login(CKU_SO, kSoPin));
    for (size_t i = 0; i < std::size(events); ++i) {
        events[i]();
        EXPECT_EQ(StateOf(session_), CKS_RW_SO_FUNCTIONS) << "event " << i;
        EXPECT_EQ(session_.InitPin(kUserPin), CKR_OK) << "event " << i;
    }
}

using Pin = TokenTest;

TEST_F(Pin, OfTheUserIsChangedByTheUser) {
    // 80 characters is the maximum that the token information gives.
    const std::string longest(80, 'p');
    EXPECT_EQ(session_.SetPin("not the PIN", longest), CKR_PIN_INCORRECT);
    ASSERT_EQ(session_.SetPin(kUserPin, longest), CKR_OK);
    // Neither the refused change nor the successful one may leave a transaction open on the token.
    EXPECT_EQ(sim::GetUsage().transactions, 0U);
    Must(C_Logout(session_));
    EXPECT_EQ(session_.SetPin(longest, kUserPin), CKR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(session_.Login(), CKR_PIN_INCORRECT);
    EXPECT_EQ(session_.Login(CKU_USER, longest), CKR_OK);
}

TEST_F(Pin, OfTheSoIsChangedWhileTheSoIsLoggedIn) {
    Must(session_.Login(CKU_SO, kSoPin));
    // This ends neither the SO's login nor the PIN that the module keeps for it.
    EXPECT_EQ(session_.Login(CKU_USER, "not the PIN"), CKR_PIN_INCORRECT);
    // The PIN kept by the module has to change along with the token's, or the InitPin calls below
    // would present the old one.
    ASSERT_EQ(session_.SetPin(kSoPin, "new officer"), CKR_OK);
    EXPECT_EQ(session_.InitPin("sixsix"), CKR_OK);
    // A second call in a row shows that the first did not use up the kept PIN.
    EXPECT_EQ(session_.InitPin("once more"), CKR_OK);
    EXPECT_EQ(session_.Login(CKU_USER, "once more"), CKR_OK);
}

TEST_F(Pin, SetByTheSoCostsThePrivateObjectsAndAllHandles) {
    const CK_OBJECT_HANDLE notice =
        *session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_PRIVATE, false}, {CKA_LABEL, "open"}});
    Must(session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_PRIVATE, true}}).rv);
    Must(session_.Login(CKU_SO, kSoPin));
    TakeCommands();
    ASSERT_EQ(session_.InitPin("new user"), CKR_OK);
    EXPECT_THAT(TakeCommands(), Contains(command::kLogout));
    EXPECT_EQ(sim::GetUsage().deviceSessions, 0U);

    Must(session_.Login(CKU_USER, "new user"));
    // The public object survives, but under a new handle; the search below finds it by its class
    // and label.
    EXPECT_EQ(session_.Get(notice, CKA_LABEL).rv, CKR_OBJECT_HANDLE_INVALID);
    ExpectAttributes(session_.FindOne({{CKA_CLASS, CKO_DATA}}), {{CKA_LABEL, "open"}});
}

TEST_F(Pin, SetByTheSoSucceedsWhenTheLoginAfterItSucceedsOnASecondDeviceSession) {
    // The token sets the new PIN, then has no device session to spare for the login with it, once or twice.
    for (const auto& [refusals, expected] : {std::pair{1, CKR_OK}, std::pair{2, CKR_SESSION_COUNT}}) {
        SCOPED_TRACE(refusals);
        StartWith({});
        const CK_OBJECT_HANDLE secret = *session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_PRIVATE, true}});
        // Taken before the PIN is set, for comparison with the revision afterwards.
        const std::optional<Bytes> revision = sim::PeekFile(0);
        Must(session_.Login(CKU_SO, kSoPin));
        // With one refusal the second attempt to open a device session succeeds and so does
        // InitPin. With two, both attempts fail and InitPin reports CKR_SESSION_COUNT.
        command::Refuse(command::kOpenSession, sim::Status::kTooManySessions, refusals);
        EXPECT_EQ(session_.InitPin("new user"), expected);

        EXPECT_EQ(sim::PeekFile(0) != revision, expected == CKR_OK) << "other processes learn of the erasure";
        EXPECT_EQ(StateOf(session_), CKS_RW_SO_FUNCTIONS);
        // The new PIN is in force even in the round where InitPin reported an error, and the
        // private object is gone in both.
        Must(session_.Login(CKU_USER, "new user"));
        EXPECT_EQ(session_.Get(secret, CKA_CLASS).rv, CKR_OBJECT_HANDLE_INVALID);
        EXPECT_EQ(*session_.Find({{CKA_CLASS, CKO_DATA}}), Handles());
    }
}

}  // namespace
}  // namespace test
