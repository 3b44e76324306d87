// What a child that fork() makes finds of the module: copies of its parent's state, none of which is the child's to
// use, and copies of its parent's locks, which must be free. Windows makes no copy of a process, so there all of this
// does nothing.
#pragma once

#include <cstdint>

#include "platform/static_mutex.h"

namespace platform {

/// 0 in the process that loaded the module, one more in each child, and so different in a child from its parent's.
using ForkGeneration = uint32_t;

/// Cheap enough for every call.
ForkGeneration CurrentForkGeneration();

/// The order in which the thread that forks takes the locks held across the fork: the outer first.
enum class ForkOrder { kOuter, kInner };

/// The thread that forks takes the mutex just before the fork and frees it again just after, in the parent and in the
/// child, so that no other thread of the parent can hold it at the moment of the copy. To be called at load, for the
/// module's own process-wide locks; locks that may be held across a device call wait here for that call to end.
void HoldAcrossForks(StaticMutex& theMutex, ForkOrder theOrder);

/// Runs in the child alone, before fork() returns there. To be called at load.
void CallInEachChild(void (*theHandler)());

/// For a namespace-scope object beside each lock.
struct HeldAcrossForks {
    HeldAcrossForks(StaticMutex& theMutex, ForkOrder theOrder) { HoldAcrossForks(theMutex, theOrder); }
};

}  // namespace platform
