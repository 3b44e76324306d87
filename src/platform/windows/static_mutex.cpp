// The static mutex as a slim reader-writer lock.
#include "platform/static_mutex.h"

#include <windows.h>

namespace platform {

static_assert(sizeof(SRWLOCK) <= sizeof(StaticMutex));

void StaticMutex::lock() {
    AcquireSRWLockExclusive(reinterpret_cast<SRWLOCK*>(native_.data()));
}

void StaticMutex::unlock() {
    ReleaseSRWLockExclusive(reinterpret_cast<SRWLOCK*>(native_.data()));
}

}  // namespace platform
