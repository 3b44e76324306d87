// Opening and closing sessions, and drawing random bytes in them.
#include "tests/host/fixture.h"
#include "tests/host/inquiries.h"
#include "tests/module/device_commands.h"

namespace test {
namespace {

using Sessions = TokenTest;

// Checks how sessions are numbered, limited and ended, and how random bytes are pooled and handed
// out within a login. The fixture supplies session_, logged in as the user; the tests open further
// sessions beside it and end them by closing, by logout, or by removing the token or reader. Login
// belongs to the slot and is shared by its sessions, whereas objects made with CKA_TOKEN false
// belong to the session that made them. The random tests count the token's commands to tell pooled
// bytes from fresh ones, so they clear the record first.
TEST_F(Sessions, AreLimitedToAHundredAndNeverReuseAHandle) {
    // The fixture already holds handle 1, so these 99 sessions fill the limit of 100.
    for (CK_SESSION_HANDLE handle = 2; handle <= 100; ++handle)
        ASSERT_EQ((*Session::Open(0, CKF_SERIAL_SESSION)).handle, handle);
    EXPECT_EQ(CK_FLAGS{(*GetSessionInfo(1)).flags}, CKF_SERIAL_SESSION | CKF_RW_SESSION);
    EXPECT_EQ(CK_FLAGS{(*GetSessionInfo(2)).flags}, CKF_SERIAL_SESSION);
    EXPECT_EQ(Session::Open().rv, CKR_SESSION_COUNT);

    EXPECT_EQ(C_CloseSession(100), CKR_OK);
    EXPECT_EQ(C_CloseSession(100), CKR_SESSION_HANDLE_INVALID);
    // Closing a session frees a place but not its number: the next handle is 101, and it is 102
    // even after all sessions are closed.
    EXPECT_EQ((*Session::Open()).handle, 101U);
    Must(C_CloseAllSessions(0));
    EXPECT_EQ((*Session::Open()).handle, 102U);
}

/// A session call of every kind, with arguments that pass its own checks.
std::vector<std::pair<const char*, std::function<CK_RV(CK_SESSION_HANDLE)>>> EveryKindOfSessionCall() {
    // These are static because lambdas without a capture can still use them, and because the
    // pointers must outlive this function. The calls share them, so their contents mean nothing
    // between calls.
    static CK_BYTE data[16] = {};
    static CK_ULONG length = sizeof(data);
    static CK_OBJECT_HANDLE handle = 1;
    static CK_SESSION_INFO info;
    // The calls pass a length of 8, which leaves out the terminating zero.
    static CK_UTF8CHAR pin[] = "user-pin";
    static CK_MECHANISM digest{CKM_SHA_1, nullptr, 0};
    static CK_MECHANISM cipher{CKM_GOST28147_ECB, nullptr, 0};
    static CK_OBJECT_CLASS type = CKO_DATA;
    static CK_ATTRIBUTE entry{CKA_CLASS, &type, sizeof(type)};
    return {
        {"GetSessionInfo", [](CK_SESSION_HANDLE s) { return C_GetSessionInfo(s, &info); }},
        {"CloseSession", [](CK_SESSION_HANDLE s) { return C_CloseSession(s); }},
        {"Login", [](CK_SESSION_HANDLE s) { return C_Login(s, CKU_USER, pin, 8); }},
        {"Logout", [](CK_SESSION_HANDLE s) { return C_Logout(s); }},
        {"InitPIN", [](CK_SESSION_HANDLE s) { return C_InitPIN(s, pin, 8); }},
        {"SetPIN", [](CK_SESSION_HANDLE s) { return C_SetPIN(s, pin, 8, pin, 8); }},
        {"GenerateRandom", [](CK_SESSION_HANDLE s) { return C_GenerateRandom(s, data, 1); }},
        {"SeedRandom", [](CK_SESSION_HANDLE s) { return C_SeedRandom(s, data, 1); }},
        {"CreateObject", [](CK_SESSION_HANDLE s) { return C_CreateObject(s, &entry, 1, &handle); }},
        {"CopyObject", [](CK_SESSION_HANDLE s) { return C_CopyObject(s, 1, &entry, 1, &handle); }},
        {"DestroyObject", [](CK_SESSION_HANDLE s) { return C_DestroyObject(s, 1); }},
        {"GetAttributeValue", [](CK_SESSION_HANDLE s) { return C_GetAttributeValue(s, 1, &entry, 1); }},
        {"SetAttributeValue", [](CK_SESSION_HANDLE s) { return C_SetAttributeValue(s, 1, &entry, 1); }},
        {"GetObjectSize", [](CK_SESSION_HANDLE s) { return C_GetObjectSize(s, 1, &length); }},
        {"FindObjectsInit", [](CK_SESSION_HANDLE s) { return C_FindObjectsInit(s, nullptr, 0); }},
        {"FindObjects", [](CK_SESSION_HANDLE s) { return C_FindObjects(s, &handle, 1, &length); }},
        {"FindObjectsFinal", [](CK_SESSION_HANDLE s) { return C_FindObjectsFinal(s); }},
        {"EncryptInit", [](CK_SESSION_HANDLE s) { return C_EncryptInit(s, &cipher, 1); }},
        {"Encrypt", [](CK_SESSION_HANDLE s) { return C_Encrypt(s, data, 8, data, &length); }},
        {"DecryptUpdate", [](CK_SESSION_HANDLE s) { return C_DecryptUpdate(s, data, 8, data, &length); }},
        {"SignInit", [](CK_SESSION_HANDLE s) { return C_SignInit(s, &cipher, 1); }},
        {"SignFinal", [](CK_SESSION_HANDLE s) { return C_SignFinal(s, data, &length); }},
        {"VerifyRecover", [](CK_SESSION_HANDLE s) { return C_VerifyRecover(s, data, 8, data, &length); }},
        {"DigestInit", [](CK_SESSION_HANDLE s) { return C_DigestInit(s, &digest); }},
        {"Digest", [](CK_SESSION_HANDLE s) { return C_Digest(s, data, 1, data, &length); }},
        {"GenerateKey", [](CK_SESSION_HANDLE s) { return C_GenerateKey(s, &cipher, &entry, 1, &handle); }},
        {"GenerateKeyPair",
         [](CK_SESSION_HANDLE s) { return C_GenerateKeyPair(s, &cipher, &entry, 1, &entry, 1, &handle, &handle); }},
        {"WrapKey", [](CK_SESSION_HANDLE s) { return C_WrapKey(s, &cipher, 1, 1, data, &length); }},
        {"UnwrapKey", [](CK_SESSION_HANDLE s) { return C_UnwrapKey(s, &cipher, 1, data, 8, &entry, 1, &handle); }},
        {"DeriveKey", [](CK_SESSION_HANDLE s) { return C_DeriveKey(s, &cipher, 1, &entry, 1, &handle); }},
        {"GetOperationState", [](CK_SESSION_HANDLE s) { return C_GetOperationState(s, data, &length); }},
    };
}

// PKCS#11 2.30 has one answer for a session that has ended, whatever ended it and whatever the call.
TEST_F(Sessions, ThatTheirSlotHasEndedAnswerEveryCallAlike) {
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"the reader is unplugged",
         [] {
             sim::RemoveReader(0);
             Must(ListSlots().rv);
         }},
        {"the token is pulled",
         [] {
             sim::Pull();
             ExpireCaches();
             Must(ListSlots(true).rv);
         }},
    };
    for (const auto& [ending, end] : endings) {
        for (const auto& [name, call] : EveryKindOfSessionCall()) {
            // Starts afresh for each call, because the ending takes the reader or token away and
            // some of the calls would change the session.
            StartWith({});
            // A second session with no history, to show that the answer does not depend on what a
            // session was used for.
            const Session idle = *Session::Open();
            end();
            EXPECT_EQ(call(idle), CKR_SESSION_HANDLE_INVALID) << name << " after " << ending;
            EXPECT_EQ(call(session_), CKR_SESSION_HANDLE_INVALID) << name << " after " << ending;
        }
    }
}

TEST_F(Sessions, TakeTheirOwnObjectsWithThemAndTheLastOneTheLogin) {
    const Template data{{CKA_CLASS, CKO_DATA}};
    const Session other = *Session::Open();
    // A token object, so it outlives the session that created it. The session object made next
    // goes with that session.
    const CK_OBJECT_HANDLE stored = *other.Create(data);
    Must(other.Create(data.With({{CKA_TOKEN, false}})).rv);
    const CK_OBJECT_HANDLE own = *session_.Create(data.With({{CKA_TOKEN, false}}));

    Must(C_CloseSession(other));
    // Just the closed session's own object is gone; the object of the session that is still open
    // remains.
    EXPECT_EQ(*session_.Find(data), (Handles{stored, own}));
    // The login lasts while one session of the slot is open.
    EXPECT_EQ(StateOf(session_), CKS_RW_USER_FUNCTIONS);

    Must(C_CloseSession(session_));
    // Closing the last session must also release the session held on the device, and a new session
    // then starts without the login.
    EXPECT_EQ(sim::GetUsage().deviceSessions, 0U);
    EXPECT_EQ(StateOf(*Session::Open()), CKS_RW_PUBLIC_SESSION);
}

TEST_F(Sessions, OfOtherSlotsSurviveClosingAll) {
    sim::AddReader();
    Must(ListSlots().rv);
    PrepareToken(1);
    const Session other = *Session::Open(1);
    // Slot 0 is logged in at this point, yet a session on slot 1 starts as public: the login is
    // kept per slot.
    EXPECT_EQ(StateOf(other), CKS_RW_PUBLIC_SESSION);
    Must(other.Login());

    EXPECT_EQ(C_CloseAllSessions(0), CKR_OK);
    EXPECT_EQ(GetSessionInfo(session_).rv, CKR_SESSION_HANDLE_INVALID);
    // The slot's login went with its sessions, while the login on the other slot is untouched
    // below.
    EXPECT_EQ(StateOf(*Session::Open(0)), CKS_RW_PUBLIC_SESSION);
    EXPECT_EQ(StateOf(other), CKS_RW_USER_FUNCTIONS);
}

TEST_F(Sessions, CannotSaveAnOperationAndLoseItAtTheLogout) {
    Bytes state(64);
    // An arbitrary mark: the refused call must not write a length, not even when asked for the
    // size with a null buffer.
    CK_ULONG length = 7;
    Must(C_DigestInit(session_, Mechanism(CKM_SHA_1).Data()));
    EXPECT_EQ(C_GetOperationState(session_, nullptr, &length), CKR_STATE_UNSAVEABLE);
    EXPECT_EQ(length, 7U);
    EXPECT_EQ(C_SetOperationState(session_, state.data(), 64, 0, 0), CKR_STATE_UNSAVEABLE);
    // The digest goes on, so the refused save and restore did not end it.
    EXPECT_EQ(session_.Update(C_DigestUpdate, state), CKR_OK);

    // The logout comes through another session, yet it ends the digest in session_, although a
    // digest uses no key.
    Must(C_Logout(*Session::Open()));
    EXPECT_EQ(session_.Update(C_DigestUpdate, state), CKR_OPERATION_NOT_INITIALIZED);
}

using Random = TokenTest;

TEST_F(Random, HandsOutEveryByteOfTheTokenOnceAndInOrder) {
    Bytes fromToken;
    sim::AfterApdu(sim::kEveryApdu, [&](const sim::Exchange& exchange) {
        // Leaves out the two bytes before and the two bytes after the random data in each answer.
        fromToken.insert(fromToken.end(), exchange.answer->begin() + 2, exchange.answer->end() - 2);
    });
    TakeCommands();
    Bytes drawn;
    // A block has 32 bytes. Asking for 40 takes two blocks and leaves 24; 10 leaves 14; 15 takes
    // one more block and leaves 31, which the last request uses up.
    const std::pair<CK_ULONG, size_t> countsAndBlocks[] = {{32, 1}, {40, 2}, {10, 0}, {15, 1}, {31, 0}};
    for (const auto& [count, blocks] : countsAndBlocks) {
        const Bytes bytes = *GenerateRandom(session_, count);
        drawn.insert(drawn.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(TakeCommands(), Bytes(blocks, command::kRandom)) << count;
    }
    // The requests add up to 128 bytes, exactly four blocks, so nothing is left in the pool and
    // the two sequences can be compared whole.
    EXPECT_EQ(drawn, fromToken);
}

TEST_F(Random, IsSeededWithAtMost64BytesAndKeepsItsPool) {
    Bytes seed(1024, 0x5E);
    // Takes one byte of a new block and leaves 31 in the pool.
    Must(GenerateRandom(session_, 1).rv);
    TakeCommands();
    ASSERT_EQ(C_SeedRandom(session_, seed.data(), 1024), CKR_OK);
    // Uses up those 31 bytes. The single command counted below is then the seeding, which shows
    // that it did not discard the pool.
    Must(GenerateRandom(session_, 31).rv);

    const std::vector<sim::SentApdu> sent = sim::TakeApdus();
    ASSERT_EQ(sent.size(), 1U);
    // Picks 65 bytes, ending three bytes before the end of the command: one length byte and the 64
    // bytes of the seed.
    const Bytes tail(sent[0].bytes.end() - 68, sent[0].bytes.end() - 3);
    seed.resize(64);
    // Puts the expected length byte, 64, in front of the shortened seed.
    seed.insert(seed.begin(), 64);
    EXPECT_EQ(tail, seed);
}

TEST_F(Random, LeftOverFromTheUsersLoginIsNotForWhoeverComesAfterIt) {
    struct Ending {
        std::function<void()> end;
        std::function<void()> loginAgain;
    };
    const auto login = [&] { Must(session_.Login()); };
    const Ending endings[] = {
        {[&] { Must(C_Logout(session_)); }, login},
        {[&] { Must(session_.Login(CKU_SO, kSoPin)); },
         [&] {
             Must(C_Logout(session_));
             login();
         }},
        // The token has forgotten the device session, and the login with it.
        {[&] {
             sim::DropDeviceSessions();
             ExpireCaches();
         },
         login},
    };
    for (size_t i = 0; i < std::size(endings); ++i) {
        Restart();
        // Leaves 31 bytes of the user's block in the pool, enough to serve the next request if the
        // login were not checked.
        Must(GenerateRandom(session_, 1).rv);
        endings[i].end();
        EXPECT_EQ(GenerateRandom(session_, 1).rv, CKR_USER_NOT_LOGGED_IN) << "ending " << i;
        // Nor for the next login: the pool went with the first, and the token gives a new block.
        endings[i].loginAgain();
        TakeCommands();
        Must(GenerateRandom(session_, 1).rv);
        // Looks for the random command among any others, since the new login may cause further
        // traffic.
        EXPECT_THAT(TakeCommands(), testing::Contains(command::kRandom)) << "ending " << i;
    }
}

TEST_F(Random, ThatIsRefusedLeavesTheBufferAsItWas) {
    // With 31 bytes pooled, the request for 40 needs a new block, and that is the command made to
    // fail.
    Must(GenerateRandom(session_, 1).rv);
    command::Fail(command::kRandom, command::kCommunicationError);
    Bytes buffer(40, 0xEE);
    EXPECT_EQ(C_GenerateRandom(session_, buffer.data(), 40), CKR_DEVICE_ERROR);
    // The pooled bytes must not have been copied out before the token's answer was known.
    EXPECT_EQ(buffer, Bytes(40, 0xEE));
}

TEST_F(Random, NeedsTheUser) {
    CK_BYTE seed = 1;
    Must(C_Logout(session_));
    EXPECT_EQ(GenerateRandom(session_, 1).rv, CKR_USER_NOT_LOGGED_IN);
    // Seeding is refused as well, although it returns nothing from the token.
    EXPECT_EQ(C_SeedRandom(session_, &seed, 1), CKR_USER_NOT_LOGGED_IN);
}

}  // namespace
}  // namespace test
