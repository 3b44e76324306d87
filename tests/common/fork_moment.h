// A fork at the moment when another thread of the host is inside C_Initialize or C_Finalize. That thread is held in
// one of the host's mutex callbacks, which the module calls there, until the fork begins: the test's fork handler,
// registered after the module's, runs before it and lets the thread go on. What the module's handler does then decides
// whether the child inherits the thread's locks held.
#pragma once

#include <pthread.h>

#include <mutex>

#include "cryptoki/cryptoki.h"
#include "tests/common/meeting.h"

namespace test::fork_moment {

enum class Stage { kIdle, kArmed, kInside, kForking };

inline Signal g_signal;
inline Stage g_stage = Stage::kIdle;

inline void OnForkBegins() {
    g_signal.Update([] {
        if (g_stage == Stage::kInside) g_stage = Stage::kForking;
    });
}

/// The first call after Arm waits there for the fork.
inline void HoldIfArmed() {
    bool isHeld = false;
    g_signal.Update([&] {
        isHeld = g_stage == Stage::kArmed;
        if (isHeld) g_stage = Stage::kInside;
    });
    if (isHeld) static_cast<void>(g_signal.Await([] { return g_stage == Stage::kForking; }));
}

inline CK_RV Create(void** theMutex) {
    HoldIfArmed();
    *theMutex = new std::recursive_mutex;
    return CKR_OK;
}
inline CK_RV Destroy(void* theMutex) {
    HoldIfArmed();
    delete static_cast<std::recursive_mutex*>(theMutex);
    return CKR_OK;
}
inline CK_RV Lock(void* theMutex) {
    static_cast<std::recursive_mutex*>(theMutex)->lock();
    return CKR_OK;
}
inline CK_RV Unlock(void* theMutex) {
    static_cast<std::recursive_mutex*>(theMutex)->unlock();
    return CKR_OK;
}

/// The locking for the held thread's C_Initialize. Call it after the module is loaded.
inline CK_C_INITIALIZE_ARGS HostMutexes() {
    static const bool isRegistered = pthread_atfork(OnForkBegins, nullptr, nullptr) == 0;
    static_cast<void>(isRegistered);
    return {Create, Destroy, Lock, Unlock, 0, nullptr};
}

/// Holds the next mutex callback. Returns once a thread is held there; false if none came in time.
inline void Arm() {
    g_signal.Update([] { g_stage = Stage::kArmed; });
}
[[nodiscard]] inline bool AwaitHeld() {
    return g_signal.Await([] { return g_stage == Stage::kInside; });
}

}  // namespace test::fork_moment
