// A memory pool of the runtime, from which mutexes and threads are made.
#pragma once

#include <memory>
#include <mutex>

#include "platform/static_mutex.h"
#include "support/mowa/mutex.h"

namespace mowa {

/// Held by shared pointer. A mutex keeps its pool alive, a pool its parent, and a root pool APR itself, so a mutex
/// that outlives the Runtime is still sound.
class Pool : public std::enable_shared_from_this<Pool> {
public:
    explicit Pool(std::shared_ptr<Pool> theParent = nullptr);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool();

    /// Safe from any thread.
    std::unique_ptr<MutexLocal> CreateMutexLocal(uint32_t theFlags);

    /// Pools are not thread-safe: this is held around every use of a native one.
    [[nodiscard]] static std::lock_guard<platform::StaticMutex> LockPools();
    platform::NativePool* GetNative() const { return pool_; }

private:
    std::shared_ptr<Pool> TakePlaceInBatch();

    std::shared_ptr<Pool> parent_;
    platform::NativePool* pool_ = nullptr;

    // A pool gives memory back only as a whole and takes 8 KiB at least. So mutexes are made in batches, each in a
    // child pool that goes with the last of them.
    platform::StaticMutex batchLock_;
    std::weak_ptr<Pool> batch_;
    size_t placesLeft_ = 0;
};

}  // namespace mowa
