// The runtime's mutexes and their scoped guard.
#pragma once

#include <memory>

#include "platform/threading.h"
#include "support/mowa/exception.h"

namespace mowa {

// Defines a mutex interface whose Lock and Unlock answer with a status, a guard that turns a
// failed Lock into an exception, and a mutex that forwards to a native handle.
class Pool;

class Mutex {
public:
    class Guard;

    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    virtual ~Mutex() = default;

    virtual platform::Status Lock() noexcept = 0;
    virtual platform::Status Unlock() noexcept = 0;
};

class Mutex::Guard {
public:
    // When Lock fails the constructor throws, so the destructor does not run and nothing is
    // unlocked.
    explicit Guard(Mutex& theMutex) : mutex_(theMutex) { ThrowIfFailed(mutex_.Lock()); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { mutex_.Unlock(); }

private:
    Mutex& mutex_;
};

/// A mutex between the threads of one process. Made by Pool::CreateMutexLocal.
class MutexLocal final : public Mutex {
public:
    MutexLocal(std::shared_ptr<Pool> thePool, uint32_t theFlags);
    ~MutexLocal() override;

    platform::Status Lock() noexcept override { return platform::LockNativeMutex(mutex_); }
    platform::Status Unlock() noexcept override { return platform::UnlockNativeMutex(mutex_); }

private:
    // Released after the destructor's body, when the pools lock is free again: the last reference
    // runs ~Pool, which takes that lock itself.
    std::shared_ptr<Pool> pool_;
    platform::NativeMutex* mutex_ = nullptr;
};

}  // namespace mowa
