// The static mutex as a POSIX mutex.
#include "platform/static_mutex.h"

#include <pthread.h>

namespace platform {

static_assert(sizeof(pthread_mutex_t) <= sizeof(StaticMutex));

void StaticMutex::lock() {
    pthread_mutex_lock(reinterpret_cast<pthread_mutex_t*>(native_.data()));
}

void StaticMutex::unlock() {
    pthread_mutex_unlock(reinterpret_cast<pthread_mutex_t*>(native_.data()));
}

}  // namespace platform
