// A fork at the moment when another thread of the host is inside C_Initialize or C_Finalize. That thread is held in
// one of the host's mutex callbacks, which the module calls there, until the fork begins: the test's fork handler,
// registered after the module's, runs before it and lets the thread go on. What the module's handler does then decides
// whether the child inherits the thread's locks held.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <mutex>
#include <thread>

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

/// Forks once while another thread is inside the first C_Initialize, which theInitialize makes with HostMutexes, and
/// once while it is inside the last C_Finalize. theFork forks and judges the child.
inline void ForkInsideEach(const std::function<void()>& theInitialize, const std::function<void()>& theFinalize,
                           const std::function<void()>& theFork) {
    struct Moment {
        const char* name;
        std::function<void()> before;
        const std::function<void()>& held;
        std::function<void()> after;
    };
    const Moment moments[] = {
        {"C_Initialize", [] {}, theInitialize, theFinalize},
        {"C_Finalize", theInitialize, theFinalize, [] {}},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        moment.before();
        g_signal.Update([] { g_stage = Stage::kArmed; });
        std::jthread inside(moment.held);
        ASSERT_TRUE(g_signal.Await([] { return g_stage == Stage::kInside; })) << "no thread came to be held";
        theFork();
        inside.join();
        moment.after();
    }
}

}  // namespace test::fork_moment
