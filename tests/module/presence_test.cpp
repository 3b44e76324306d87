// A token that is pulled, put back or exchanged, and how long the module believes what it last heard.
#include <algorithm>

#include "tests/host/fixture.h"
#include "tests/host/inquiries.h"
#include "tests/host/objects.h"
#include "tests/host/rsa.h"
#include "tests/module/device_commands.h"

namespace test {
namespace {

using std::chrono::seconds;

using Presence = TokenTest;

// The first call to notice the removal answers CKR_DEVICE_REMOVED. After that, calls on a session
// find its handle invalid, and calls on the slot find no token.
TEST_F(Presence, ARemovalIsReportedOnceAndEndsSessionsLoginAndHandles) {
    // A second session shows that the removal ends them all, not just the one whose call noticed
    // it.
    const Session other = *Session::Open();
    const CK_OBJECT_HANDLE object = *session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_LABEL, "kept"}});
    sim::Pull();
    // Without this the module would go on believing its last presence check for up to five
    // seconds.
    ExpireCaches();
    EXPECT_EQ(GenerateRandom(session_, 1).rv, CKR_DEVICE_REMOVED);
    EXPECT_EQ(GetSessionInfo(other).rv, CKR_SESSION_HANDLE_INVALID);
    EXPECT_EQ(GetTokenInfo().rv, CKR_TOKEN_NOT_PRESENT);
    EXPECT_EQ(*ListSlots(true), SlotIds());

    sim::Reinsert();
    const Session session = *Session::Open();
    EXPECT_EQ(StateOf(session), CKS_RW_PUBLIC_SESSION);
    // With the login done first, the refusal of the old handle below cannot be put down to a
    // missing login.
    Must(session.Login());
    EXPECT_EQ(session.Get(object, CKA_LABEL).rv, CKR_OBJECT_HANDLE_INVALID);
    // The object itself is still on the token and is found by its label, but under a new handle.
    EXPECT_NE(session.FindOne({{CKA_LABEL, "kept"}}), object);
    EXPECT_EQ(session.Digest(CKM_SHA_1, ToBytes("abc")).rv, CKR_OK);
    // One card handle means that the connection to the pulled token was given back before the new
    // one was made.
    EXPECT_EQ(sim::GetUsage().cardHandles, 1U);
}

// Each call gets its own removal, because only the first call after one can be the call that
// notices it.
TEST_F(Presence, EveryKindOfCallNoticesARemoval) {
    // Closing asks nothing of the token, and ends the session all the same.
    const std::pair<std::function<CK_RV()>, CK_RV> calls[] = {
        {[&] { return GetSessionInfo(session_).rv; }, CKR_DEVICE_REMOVED},
        {[&] { return GetTokenInfo().rv; }, CKR_DEVICE_REMOVED},
        {[&] { return Session::Open().rv; }, CKR_DEVICE_REMOVED},
        {[&] {
             return session_.Create({{CKA_CLASS, CKO_DATA}}).rv;
         },
         CKR_DEVICE_REMOVED},
        {[&] { return C_CloseSession(session_); }, CKR_OK},
        {[&] { return C_CloseAllSessions(0); }, CKR_OK},
    };
    for (size_t number = 0; number < std::size(calls); ++number) {
        SCOPED_TRACE(testing::Message() << "call " << number);
        const auto& [call, expected] = calls[number];
        // The round before left the token pulled, so it goes back in before Restart opens a
        // session on it. The lambdas read session_ when they run and so use this new session.
        sim::Reinsert();
        Restart();
        sim::Pull();
        ExpireCaches();
        EXPECT_EQ(call(), expected);
        // This holds for the closing calls too, though there the session ended because the call
        // closed it.
        EXPECT_EQ(GetSessionInfo(session_).rv, CKR_SESSION_HANDLE_INVALID);
    }
}

TEST_F(Presence, ANoticedRemovalClosesTheSessionsOfTheToken) {
    const Session other = *Session::Open();
    sim::Pull();
    ExpireCaches();
    // The slot outlives its token, so this call succeeds although it is the one that notices the
    // removal. The sessions must end even when no call has answered CKR_DEVICE_REMOVED.
    Must(GetSlotInfo().rv);
    EXPECT_EQ(GetSessionInfo(other).rv, CKR_SESSION_HANDLE_INVALID);
    EXPECT_EQ(GenerateRandom(other, 1).rv, CKR_SESSION_HANDLE_INVALID) << "the session is still open";
    // A host may close a session that the removal has already ended, and either answer will do.
    // The second close must then find nothing, which shows that no entry was left behind.
    EXPECT_THAT(C_CloseSession(other), testing::AnyOf(CKR_OK, CKR_SESSION_HANDLE_INVALID));
    EXPECT_EQ(C_CloseSession(other), CKR_SESSION_HANDLE_INVALID) << "the session is still in the table";
    EXPECT_EQ(C_CloseAllSessions(0), CKR_OK);
    EXPECT_EQ(C_CloseSession(session_), CKR_SESSION_HANDLE_INVALID);
}

// The service answers SCARD_W_REMOVED_CARD on a connection whose card has gone, and a host that hears
// CKR_DEVICE_ERROR instead gives up on the slot.
TEST_F(Presence, TheCommandThatMeetsARemovalReportsItAndEndsTheSessions) {
    // Only plants a hook. The token stays in until the next signing command is sent, so the calls
    // before it succeed in both rows.
    const auto pullAtSigning = [] { command::OnNext(command::kSign, 1, [](sim::Exchange&) { sim::Pull(); }); };
    const std::pair<const char*, std::function<void()>> removals[] = {
        {"between calls", [] { sim::Pull(); }},
        {"in the middle of one", pullAtSigning},
    };
    for (const auto& [when, remove] : removals) {
        SCOPED_TRACE(when);
        sim::Reinsert();
        // Reinsert has to come first, since the round before ended with the token out and Restart
        // needs it for the new session.
        Restart();
        const Session other = *Session::Open();
        const CK_OBJECT_HANDLE key = *session_.Create(RsaPrivateKey());
        // The caches are left fresh on purpose: the module has no presence check due and can learn
        // of the removal only from the failure of its own command.
        remove();
        EXPECT_EQ(GetSessionInfo(session_).rv, CKR_OK) << "believed present";
        // Signing loads the key first, so the token goes in the middle.
        EXPECT_EQ(session_.Sign(CKM_RSA_PKCS, key, ToBytes("abc")).rv, CKR_DEVICE_REMOVED);
        EXPECT_EQ(GetSessionInfo(other).rv, CKR_SESSION_HANDLE_INVALID);
        EXPECT_EQ(GenerateRandom(session_, 1).rv, CKR_SESSION_HANDLE_INVALID);
        // The signing call has already reported the removal, so the slot now merely has no token.
        EXPECT_EQ(GetTokenInfo().rv, CKR_TOKEN_NOT_PRESENT);
    }
}

// Only a removal code, or another serial number, ends the sessions. A bad answer from a token that stays keeps them,
// its login and its device session, wherever it comes.
TEST_F(Presence, ATokenThatStaysKeepsItsSessionsThroughABadAnswer) {
    using Glitch = std::function<void(sim::Exchange&)>;
    // The glitch runs long after this lambda has returned, so it captures the code by value. A
    // reference would dangle.
    const auto transport = [](uint32_t code) { return Glitch([=](sim::Exchange& e) { e.transportError = code; }); };
    // Replaces what the token answered, while the transport itself reports success.
    const auto answer = [](Bytes bytes) { return Glitch([=](sim::Exchange& e) { e.answer = bytes; }); };
    struct BadAnswer {
        const char* what;
        Glitch glitch;
        // Expected only where the glitch strikes the command that the caller asked for. A presence
        // check hides the same glitch, and the call then succeeds.
        CK_RV toTheCommand;
    };
    const BadAnswer badAnswers[] = {
        {"a lost frame", transport(0x8010002F), CKR_DEVICE_ERROR},
        {"a timeout", transport(0x8010000A), CKR_DEVICE_ERROR},
        {"a broken line", transport(command::kCommunicationError), CKR_DEVICE_ERROR},
        {"an unresponsive card", transport(0x80100066), CKR_DEVICE_ERROR},
        // A host looks at the slot again after CKR_DEVICE_REMOVED, and finds the token there.
        {"an unknown status", answer({0x01, 0xC8, 0x90, 0x00}), CKR_DEVICE_REMOVED},
        {"a two-byte answer", answer({0x90, 0x00}), CKR_DEVICE_REMOVED},
        {"a bad status word", answer({0x01, 0x00, 0x6F, 0x00}), CKR_DEVICE_ERROR},
    };
    struct Place {
        const char* what;
        uint8_t command;
        // How many sendings of the command in a row get the bad answer.
        int times;
        // Whether the next calls read the serial number again. One bad answer is made good by the
        // second try, so presence is confirmed and stays believed. Two leave it unconfirmed, and a
        // failed command casts doubt on it, so both lead to a new check.
        bool isAskedAgain;
    };
    // The presence check reads the serial number, and tries once more before it takes the token for there unconfirmed.
    const Place places[] = {
        {"presence check", command::kReadInfo, 1, false},
        {"presence check and its second try", command::kReadInfo, 2, true},
        {"command", command::kRandom, 1, true},
    };
    for (const Place& place : places) {
        for (const BadAnswer& bad : badAnswers) {
            SCOPED_TRACE(testing::Message() << bad.what << " at the " << place.what);
            Restart();
            const Session other = *Session::Open();
            const CK_OBJECT_HANDLE object = *other.Create({{CKA_CLASS, CKO_DATA}, {CKA_LABEL, "kept"}});
            // Six seconds is past the five for which presence is believed, so the next call begins
            // with a presence check for the glitch to strike.
            AdvanceClock(seconds(6));
            command::OnNext(place.command, place.times, bad.glitch);
            EXPECT_EQ(GenerateRandom(session_, 8).rv, place.command == command::kRandom ? bad.toTheCommand : CKR_OK);
            // Takes away whatever is left of the hook, so that the calls below meet a token that
            // answers properly.
            sim::ClearHooks();

            // Empties the log, so that the commands taken below are only those sent after the
            // glitch.
            TakeCommands();
            const Result<CK_SESSION_INFO> info = GetSessionInfo(other);
            EXPECT_EQ(info.rv, CKR_OK);
            // The state shows that the login survived as well as the session.
            EXPECT_EQ(info.result.state, CKS_RW_USER_FUNCTIONS);
            EXPECT_EQ(other.Get(object, CKA_LABEL).rv, CKR_OK);
            EXPECT_EQ(GenerateRandom(session_, 8).rv, CKR_OK);
            const Bytes commands = TakeCommands();
            // Opening the device session again would mean that the module had given up the old
            // one.
            EXPECT_THAT(commands, testing::Not(testing::Contains(command::kOpenSession)));
            EXPECT_EQ(std::ranges::count(commands, command::kReadInfo) != 0, place.isAskedAgain);
        }
    }
}

// Whatever the call, and wherever in it the token goes: that call answers CKR_DEVICE_REMOVED and ends the token's
// sessions, so that the next call on any of them answers CKR_SESSION_HANDLE_INVALID.
TEST_F(Presence, TheCallThatMeetsARemovalInItsOwnCommandsReportsItAndEndsTheSessions) {
    // run takes the handle of the object labelled "target" and returns the code of its call. Calls
    // that need no object ignore the handle.
    struct Call {
        const char* name;
        std::function<CK_RV(CK_OBJECT_HANDLE)> run;
        // A change that reached the token before the removal answers CKR_OK, so that the host does not make it again.
        bool mayHaveLanded = false;
    };
    const Call calls[] = {
        {"C_GetTokenInfo", [](CK_OBJECT_HANDLE) { return GetTokenInfo().rv; }},
        {"C_GetMechanismList",
         [](CK_OBJECT_HANDLE) {
             CK_ULONG count = 0;
             return C_GetMechanismList(0, nullptr, &count);
         }},
        {"C_OpenSession", [](CK_OBJECT_HANDLE) { return Session::Open().rv; }},
        {"C_InitToken", [](CK_OBJECT_HANDLE) { return InitToken(0); }},
        {"C_Login", [&](CK_OBJECT_HANDLE) { return session_.Login(); }},
        {"C_GenerateRandom", [&](CK_OBJECT_HANDLE) { return GenerateRandom(session_, 8).rv; }},
        {"C_GetAttributeValue", [&](CK_OBJECT_HANDLE object) { return session_.Get(object, CKA_VALUE).rv; }},
        {"C_FindObjectsInit",
         [&](CK_OBJECT_HANDLE) {
             const Template all = AllData();
             return C_FindObjectsInit(session_, all.Data(), all.Count());
         }},
        {"C_DestroyObject", [&](CK_OBJECT_HANDLE object) { return C_DestroyObject(session_, object); }, true},
    };
    // Once a presence check is due, it is the first command of a call; otherwise one of the call's own comes first.
    for (const bool isPresenceDue : {true, false}) {
        for (const Call& call : calls) {
            // There is no upper limit, because the number of commands in a call is not known
            // beforehand. A call that sends three is run with the token pulled at 1, 2 and 3. At 4
            // the hook never fires, and the loop ends.
            for (size_t apdu = 1;; ++apdu) {
                SCOPED_TRACE(testing::Message() << call.name << " with the token pulled at its APDU " << apdu
                                                << (isPresenceDue ? ", a presence check due" : ""));
                // A pass may have destroyed the target or initialised the token, so each starts
                // from a new one.
                StartWith({});
                // Half of the objects are private, so that a search reads files of both kinds.
                for (const char* label : {"target", "private", "public", "private"}) {
                    // The string_view makes this compare the text. Two char pointers would compare
                    // by address.
                    const bool isPrivate = std::string_view(label) == "private";
                    Must(session_
                             .Create(
                                 DataTemplate().With({{CKA_TOKEN, true}, {CKA_PRIVATE, isPrivate}, {CKA_LABEL, label}}))
                             .rv);
                }
                // The module forgets what it learned while making the objects, so that the call
                // under test has to ask the token.
                Restart();
                // A login needs a session that is not logged in yet. The target is public, so the
                // search below still finds it.
                if (std::string_view(call.name) == "C_Login") Must(C_Logout(session_));
                const CK_OBJECT_HANDLE object = session_.FindOne({{CKA_LABEL, "target"}});
                // The place of ExpireCaches decides the case. Before the open, the open itself
                // confirms presence and leaves the other knowledge expired. After it, the presence
                // check falls to the call under test.
                if (!isPresenceDue) ExpireCaches();
                const Session other = *Session::Open();
                if (isPresenceDue) ExpireCaches();
                bool isPulled = false;
                // Planted last, so that the count of commands starts with the call under test and
                // not with its preparations.
                sim::BeforeApdu(apdu, [&](sim::Exchange&) {
                    isPulled = true;
                    sim::Pull();
                });
                const CK_RV answer = call.run(object);
                sim::ClearHooks();
                // The call ended before it reached this command, so the token is still in and
                // there is nothing more to check for this call.
                if (!isPulled) break;
                // An answer of CKR_OK is let through for such a call, but the sessions must have
                // ended all the same, as checked below.
                if (!call.mayHaveLanded || answer != CKR_OK) {
                    EXPECT_EQ(answer, CKR_DEVICE_REMOVED);
                }
                EXPECT_EQ(GetSessionInfo(other).rv, CKR_SESSION_HANDLE_INVALID);
                // A search begun by C_FindObjectsInit must not outlive the removal, so ending it
                // meets the invalid session first.
                EXPECT_EQ(C_FindObjectsFinal(session_), CKR_SESSION_HANDLE_INVALID);
                sim::Reinsert();
            }
        }
    }
}

TEST_F(Presence, ATokenThatWasAwayUnnoticedStartsAfresh) {
    // No call is made while the token is out, so the module never sees an empty slot and has to
    // tell from the token's return alone.
    sim::Pull();
    sim::Reinsert();
    ExpireCaches();
    EXPECT_EQ(GetSessionInfo(session_).rv, CKR_DEVICE_REMOVED);
    EXPECT_EQ(StateOf(*Session::Open()), CKS_RW_PUBLIC_SESSION);
}

TEST_F(Presence, AnExchangedTokenInheritsNothingAndNeverSeesTheOldPin) {
    StartWith({.token = {.hardwareMajor = 3}});
    // Holds the whole second token, so that the loop can put it in place of the first one twice.
    const sim::Snapshot second = sim::TakeSnapshot();
    for (const CK_USER_TYPE user : {CKU_USER, CKU_SO}) {
        StartWith({});
        // The object, the random number and the login give the module something to remember of the
        // first token, which it could wrongly carry over to the second. The object is public so
        // that a session without a login would show it.
        Must(session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_PRIVATE, false}}).rv);
        Must(GenerateRandom(session_, 1).rv);
        Must(session_.Login(user, user == CKU_SO ? kSoPin : kUserPin));
        sim::Restore(second);
        sim::Pull();
        sim::Reinsert();

        TakeCommands();
        // The caches are not expired here, so the login must find out for itself which token it
        // faces before it sends the PIN. The log below shows that only reads of the serial number
        // went out.
        EXPECT_EQ(session_.Login(), CKR_DEVICE_REMOVED);
        EXPECT_EQ(session_.Login(), CKR_SESSION_HANDLE_INVALID);
        EXPECT_THAT(TakeCommands(), testing::Each(command::kReadInfo));

        const Session session = *Session::Open();
        EXPECT_EQ(StateOf(session), CKS_RW_PUBLIC_SESSION);
        // Setting the user PIN takes the security officer's login, so the round with CKU_SO shows
        // that this login was dropped too.
        EXPECT_EQ(session.InitPin(kUserPin), CKR_USER_NOT_LOGGED_IN);
        EXPECT_EQ(GenerateRandom(session, 1).rv, CKR_USER_NOT_LOGGED_IN);
        EXPECT_EQ(*session.Find({{CKA_CLASS, CKO_DATA}}), Handles());
        EXPECT_EQ(Text((*GetTokenInfo()).serialNumber), sim::GetSerialNumber());
        // The version and the missing mechanism belong to the second token, so what was learned
        // about the first one's hardware is no longer used.
        EXPECT_EQ(Text((*GetTokenInfo()).hardwareVersion), "3.15");
        CK_MECHANISM_INFO info;
        EXPECT_EQ(C_GetMechanismInfo(0, CKM_DSTUDH_COFACTOR_DERIVE, &info), CKR_MECHANISM_INVALID);
    }
}

TEST_F(Presence, TheSessionsOfABlankTokenEndWithItToo) {
    sim::Swap();
    ExpireCaches();
    const Session session = *Session::Open();
    // No cache is expired before the next open, so opening a session must ask the token whatever
    // was last believed.
    sim::Pull();
    EXPECT_EQ(Session::Open().rv, CKR_DEVICE_REMOVED);
    sim::Reinsert();
    EXPECT_EQ(InitToken(0), CKR_OK);
    // Initialising the token that came back must not revive the session from before the removal.
    EXPECT_EQ(GetSessionInfo(session).rv, CKR_SESSION_HANDLE_INVALID);
}

using Caches = TokenTest;

TEST_F(Caches, PresenceAndLoginAreConfirmedAfterFiveSeconds) {
    // Empties the log after moving the clock, so that it returns just the commands of the one
    // call.
    const auto commandsAfter = [&](seconds wait) {
        AdvanceClock(wait);
        TakeCommands();
        Must(GetSessionInfo(session_).rv);
        return TakeCommands();
    };
    EXPECT_EQ(commandsAfter(seconds(4)), Bytes());
    // 4 + 2 makes 6 seconds since the last confirmation, which is past the limit. Both answers
    // then count from now, so the next call, 4 seconds on, sends nothing although 10 have passed
    // in all.
    EXPECT_EQ(commandsAfter(seconds(2)), (Bytes{command::kReadInfo, command::kReadLoginState}));
    EXPECT_EQ(commandsAfter(seconds(4)), Bytes());
    Must(C_Logout(session_));
    EXPECT_EQ(commandsAfter(seconds(6)), Bytes{command::kReadInfo}) << "being logged out needs no confirmation";
}

TEST_F(Caches, TheInformationRecordIsReadAgainAfterAMinute) {
    const auto countCommandsAfter = [&](seconds wait) {
        AdvanceClock(wait);
        TakeCommands();
        Must(GetTokenInfo().rv);
        return TakeCommands().size();
    };
    // The record was already read while the fixture was set up, so the count of the minute starts
    // there.
    EXPECT_EQ(countCommandsAfter(seconds(0)), 0U);
    EXPECT_EQ(countCommandsAfter(seconds(59)), 1U) << "only the presence check";
    // 59 + 2 makes 61 seconds, so the record is too old. Presence was confirmed 2 seconds ago and
    // adds no command of its own to the six.
    EXPECT_EQ(countCommandsAfter(seconds(2)), 6U) << "the six fields of the record";
}

}  // namespace
}  // namespace test
