// The four ways of locking, and a host whose mutex callbacks are strict or fail.
#include <map>

#include "tests/host/fixture.h"
#include "tests/host/inquiries.h"

namespace test {
namespace {

/// Mutexes for one thread that are not recursive and report every misuse.
class HostLocks {
public:
    // The values index the array of counts. Destroy has none, as it is neither counted nor made to
    // fail.
    enum Callback : uint8_t { kCreate, kLock, kUnlock };

    static CK_C_INITIALIZE_ARGS Args(CK_FLAGS theFlags = 0) {
        return {Create, Destroy, Lock, Unlock, theFlags, nullptr};
    }

    /// Counts from zero again. The call with that number, the first being 1, is to answer CKR_CANT_LOCK.
    static void Plan(Callback theCallback = kCreate, size_t theFailingCall = 0) {
        // Counting raises the number before comparing it, so the default of 0 matches no call and
        // nothing fails. The map of mutexes is left alone.
        calls = {};
        failing_ = {theCallback, theFailingCall};
    }

    static inline std::array<size_t, 3> calls;
    /// The mutexes that exist.
    static inline std::map<void*, bool> isLocked;

private:
    // The count goes up whether or not the call is to fail. After Plan(kLock, 2) the first lock
    // compares 1 with 2 and passes, the second matches and fails, and the third passes again.
    static CK_RV Count(Callback theCallback) {
        return failing_ == std::pair(theCallback, ++calls[theCallback]) ? CKR_CANT_LOCK : CKR_OK;
    }

    // A planned failure returns before anything is allocated, so it leaves no entry in the map.
    static CK_RV Create(void** theMutex) {
        if (const CK_RV rv = Count(kCreate); rv != CKR_OK) return rv;
        *theMutex = new char;
        isLocked[*theMutex] = false;
        return CKR_OK;
    }

    // Erasing the entry is what lets an empty map prove that each mutex was destroyed. A pointer
    // that is not in the map makes at() throw.
    static CK_RV Destroy(void* theMutex) {
        EXPECT_FALSE(isLocked.at(theMutex)) << "destroyed while locked";
        isLocked.erase(theMutex);
        delete static_cast<char*>(theMutex);
        return CKR_OK;
    }

    // A planned failure returns before the mutex is marked, so the caller does not hold it.
    // Otherwise exchange yields the former state, and true means that it was already locked.
    static CK_RV Lock(void* theMutex) {
        if (const CK_RV rv = Count(kLock); rv != CKR_OK) return rv;
        EXPECT_FALSE(std::exchange(isLocked.at(theMutex), true)) << "locked twice";
        return CKR_OK;
    }

    // Unlike Lock, this changes the state first and counts afterwards: an unlock that reports
    // failure has still released the mutex, so that a later lock is not taken for a second one.
    static CK_RV Unlock(void* theMutex) {
        EXPECT_TRUE(std::exchange(isLocked.at(theMutex), false)) << "unlocked twice";
        return Count(kUnlock);
    }

    static inline std::pair<Callback, size_t> failing_;
};

class Locking : public TokenTest {
protected:
    // The token fixture has already initialised the library, which would turn a test's own
    // C_Initialize into a later one. The counts and the planned failure are static and would
    // otherwise last from one test to the next.
    Locking() {
        Must(C_Finalize(nullptr));
        HostLocks::Plan();
    }

    /// From C_Initialize to C_Finalize, whatever fails on the way. Returns the first failure.
    static CK_RV TellStory(CK_C_INITIALIZE_ARGS theArgs) {
        CK_RV first = C_Initialize(&theArgs);
        // Keeps the earliest failure. If a lock fails and later calls then complain of a bad
        // session, the result is still CKR_CANT_LOCK. No step returns early, so C_Finalize is
        // reached in any case.
        const auto note = [&](CK_RV rv) { first = first != CKR_OK ? first : rv; };
        const auto [opened, session] = Session::Open();
        note(opened);
        note(session.Login());
        const auto [created, object] = session.Create({{CKA_CLASS, CKO_DATA}, {CKA_VALUE, "value"}});
        note(created);
        note(session.Create({{CKA_CLASS, CKO_DATA}, {CKA_TOKEN, false}}).rv);
        note(session.Set(object, {{CKA_LABEL, "label"}}));
        note(session.Find({{CKA_CLASS, CKO_DATA}}).rv);
        note(C_DestroyObject(session, object));
        note(C_Logout(session));
        note(C_Finalize(nullptr));
        return first;
    }
};

TEST_F(Locking, UsesTheCallbacksOnlyWhenTheSystemsLocksAreNotAllowed) {
    for (const CK_FLAGS flags : {0UL, CKF_OS_LOCKING_OK, CKF_LIBRARY_CANT_CREATE_OS_THREADS})
        EXPECT_EQ(TellStory({nullptr, nullptr, nullptr, nullptr, flags, nullptr}), CKR_OK) << flags;
    EXPECT_EQ(TellStory(HostLocks::Args(CKF_OS_LOCKING_OK)), CKR_OK);
    // No count has moved since the constructor cleared them, so even the host that offered
    // callbacks was served by the system's locks.
    EXPECT_THAT(HostLocks::calls, testing::Each(0U));

    EXPECT_EQ(TellStory(HostLocks::Args()), CKR_OK);
    // Without the flag the same story has to go through creating, locking and unlocking, and
    // destroy all it created.
    EXPECT_THAT(HostLocks::calls, testing::Each(testing::Gt(0U)));
    EXPECT_THAT(HostLocks::isLocked, testing::IsEmpty());
}

TEST_F(Locking, NeedsAllFourCallbacksOrNone) {
    CK_C_INITIALIZE_ARGS args = HostLocks::Args(CKF_OS_LOCKING_OK);
    args.UnlockMutex = nullptr;
    // Permission to use the system's locks does not make up for the missing callback.
    EXPECT_EQ(C_Initialize(&args), CKR_ARGUMENTS_BAD);
    EXPECT_EQ(ListSlots().rv, CKR_CRYPTOKI_NOT_INITIALIZED);
    EXPECT_EQ(TellStory(HostLocks::Args()), CKR_OK);
}

// A part of a host whose threads need locks must not be told that a module without them is ready for it.
TEST_F(Locking, ALaterInitialisationIsCountedOnlyWithSoundArgumentsAndNoWantOfLocks) {
    const CK_C_INITIALIZE_ARGS none{};
    const CK_C_INITIALIZE_ARGS system{nullptr, nullptr, nullptr, nullptr, CKF_OS_LOCKING_OK, nullptr};
    const CK_C_INITIALIZE_ARGS callbacks = HostLocks::Args();
    const CK_C_INITIALIZE_ARGS both = HostLocks::Args(CKF_OS_LOCKING_OK);
    CK_C_INITIALIZE_ARGS half = HostLocks::Args(CKF_OS_LOCKING_OK);
    // This one lacks a different callback from the test above. In the table its bad arguments are
    // reported even where the want of locks alone would give CKR_CANT_LOCK.
    half.DestroyMutex = nullptr;
    const struct {
        const char* story;
        CK_C_INITIALIZE_ARGS first;
        CK_C_INITIALIZE_ARGS later;
        CK_RV expected;
    } cases[] = {
        {"none, then the system's", none, system, CKR_CANT_LOCK},
        {"none, then callbacks", none, callbacks, CKR_CANT_LOCK},
        {"none, then either", none, both, CKR_CANT_LOCK},
        {"none, then half the callbacks", none, half, CKR_ARGUMENTS_BAD},
        {"none twice", none, none, CKR_OK},
        {"the system's, then none", system, none, CKR_OK},
        {"the system's, then callbacks", system, callbacks, CKR_OK},
        {"callbacks, then the system's", callbacks, system, CKR_OK},
        {"the system's, then half the callbacks", system, half, CKR_ARGUMENTS_BAD},
    };
    // The row is copied because C_Initialize takes a pointer to arguments that are not const.
    for (auto [story, first, later, expected] : cases) {
        SCOPED_TRACE(story);
        ASSERT_EQ(C_Initialize(&first), CKR_OK);
        const Session session = *Session::Open();
        EXPECT_EQ(C_Initialize(&later), expected);
        EXPECT_EQ(StateOf(session), CKS_RW_PUBLIC_SESSION) << "the module goes on as it was";
        // An accepted later call brings the count to 2, so the first C_Finalize must leave the
        // session alive. After a refused one the count is still 1, and the single C_Finalize below
        // has to end everything.
        if (expected == CKR_OK) {
            EXPECT_EQ(C_Finalize(nullptr), CKR_OK);
            EXPECT_EQ(StateOf(session), CKS_RW_PUBLIC_SESSION) << "the later call was counted";
        }
        EXPECT_EQ(C_Finalize(nullptr), CKR_OK);
        EXPECT_EQ(C_Finalize(nullptr), CKR_CRYPTOKI_NOT_INITIALIZED) << "a refused call was counted";
        EXPECT_THAT(HostLocks::isLocked, testing::IsEmpty());
    }
}

TEST_F(Locking, AFailedInitialisationReleasesWhatItMade) {
    CK_C_INITIALIZE_ARGS args = HostLocks::Args();
    // The first mutex is created and the second refused, so there is one to release.
    HostLocks::Plan(HostLocks::kCreate, 2);
    EXPECT_EQ(C_Initialize(&args), CKR_CANT_LOCK);
    EXPECT_THAT(HostLocks::isLocked, testing::IsEmpty());
    // No new plan is needed: the count of creations already stands at 2, so the next is the third
    // and passes.
    EXPECT_EQ(TellStory(args), CKR_OK);
}

TEST_F(Locking, TheCallInProgressReturnsTheCodeOfAFailingCallback) {
    CK_C_INITIALIZE_ARGS args = HostLocks::Args();
    Must(C_Initialize(&args));
    const Session session = *Session::Open();
    for (const HostLocks::Callback callback : {HostLocks::kLock, HostLocks::kUnlock}) {
        // Planning sets the counts back to zero, so the very next lock or unlock fails. The call
        // after that finds the count past 1 and must succeed, which it could not if the mutex were
        // still held.
        HostLocks::Plan(callback, 1);
        EXPECT_EQ(GetSessionInfo(session).rv, CKR_CANT_LOCK);
        EXPECT_EQ(GetSessionInfo(session).rv, CKR_OK);
    }
}

TEST_F(Locking, NoFailingCallbackEndsTheHostOrLeavesAMutexBehind) {
    sim::RecordApdus(false);
    const sim::Snapshot token = sim::TakeSnapshot();
    Must(TellStory(HostLocks::Args()));
    // The undisturbed story shows how often each callback is called. The counts are copied because
    // Plan clears them before each run below.
    const auto callsOfAStory = HostLocks::calls;

    for (const HostLocks::Callback callback : {HostLocks::kCreate, HostLocks::kLock, HostLocks::kUnlock}) {
        // Starts at 1, since number 0 stands for no failure. Had the story locked 40 times, there
        // would be 40 runs, each failing at a different lock.
        for (size_t call = 1; call <= callsOfAStory[callback]; ++call) {
            SCOPED_TRACE(testing::Message() << "callback " << int{callback} << ", call " << call);
            // A story that was cut short may leave its object on the token. Each run starts from
            // the same contents, so that its calls match those counted.
            sim::Restore(token);
            HostLocks::Plan(callback, call);
            const CK_RV result = TellStory(HostLocks::Args());
            // Only a failing unlock has to come out as CKR_CANT_LOCK. For the other two callbacks
            // any result is accepted, as long as no mutex or card handle is left.
            ASSERT_TRUE(callback != HostLocks::kUnlock || result == CKR_CANT_LOCK) << result;
            ASSERT_THAT(HostLocks::isLocked, testing::IsEmpty());
            ASSERT_EQ(sim::GetUsage().cardHandles, 0U);
        }
    }
}

}  // namespace
}  // namespace test
