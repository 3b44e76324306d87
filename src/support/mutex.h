// The one mutex interface of the module, its scoped guards, and the process-wide factory whose creator
// C_Initialize chooses. Every kind of mutex may be locked again by the thread that holds it.
#pragma once

#include <memory>

namespace qor {

class MutexIntf {
public:
    class Guard;
    class GuardIfAvailable;

    MutexIntf() = default;
    MutexIntf(const MutexIntf&) = delete;
    MutexIntf& operator=(const MutexIntf&) = delete;
    virtual ~MutexIntf() = default;

    virtual void Lock() = 0;
    /// Runs in destructors, so it never throws.
    virtual void Unlock() noexcept = 0;
};

/// Holds a mutex for a scope; does nothing when there is none.
class MutexIntf::GuardIfAvailable {
public:
    explicit GuardIfAvailable(MutexIntf* theMutex) : mutex_(theMutex) {
        if (mutex_ != nullptr) mutex_->Lock();
    }
    GuardIfAvailable(const GuardIfAvailable&) = delete;
    GuardIfAvailable& operator=(const GuardIfAvailable&) = delete;
    ~GuardIfAvailable() {
        if (mutex_ != nullptr) mutex_->Unlock();
    }

private:
    MutexIntf* mutex_;
};

/// Holds a mutex for a scope.
class MutexIntf::Guard : private GuardIfAvailable {
public:
    explicit Guard(MutexIntf& theMutex) : GuardIfAvailable(&theMutex) {}
};

using Guard = MutexIntf::Guard;

class MutexFactory {
public:
    using Creator = std::unique_ptr<MutexIntf> (*)();

    static MutexFactory& Instance();
    static void Destroy();

    void SetCreator(Creator theCreator) { creator_ = theCreator; }
    std::unique_ptr<MutexIntf> CreateMutex() const;

private:
    Creator creator_ = nullptr;
};

/// A mutex of the kind that C_Initialize chose.
inline std::unique_ptr<MutexIntf> NewMutex() {
    return MutexFactory::Instance().CreateMutex();
}

}  // namespace qor
