// Making and destroying a mutex, both of which change its pool.
#include "support/mowa/mutex.h"

#include "support/mowa/pool.h"

namespace mowa {

MutexLocal::MutexLocal(std::shared_ptr<Pool> thePool, uint32_t theFlags) : pool_(std::move(thePool)) {
    const auto lock = Pool::LockPools();
    ThrowIfFailed(platform::CreateNativeMutex(pool_->GetNative(), theFlags, mutex_));
}

MutexLocal::~MutexLocal() {
    const auto lock = Pool::LockPools();
    platform::DestroyNativeMutex(mutex_);
}

}  // namespace mowa
