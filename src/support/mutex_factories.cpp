// The null mutex and the system's.
#include "support/mutex_factories.h"

#include "support/mowa/runtime.h"

namespace qor {

// Adapts two kinds of mutex to MutexIntf: one whose calls do nothing, and one that forwards to a
// mutex made from the runtime's root pool and throws when locking fails.
class MutexNullFactory::NullMutex final : public MutexIntf {
public:
    void Lock() override {}
    void Unlock() noexcept override {}
};

std::unique_ptr<MutexIntf> MutexNullFactory::Create() {
    return std::make_unique<NullMutex>();
}

class MutexAprFactory::AprMutex final : public MutexIntf {
public:
    void Lock() override { mowa::ThrowIfFailed(mutex_->Lock()); }
    void Unlock() noexcept override { mutex_->Unlock(); }

private:
    // Without a Runtime, Instance throws here, and no mutex is made.
    std::unique_ptr<mowa::MutexLocal> mutex_ =
        mowa::Runtime::Instance().GetPool().CreateMutexLocal(platform::kMutexNested);
};

std::unique_ptr<MutexIntf> MutexAprFactory::CreateMutex() {
    return std::make_unique<AprMutex>();
}

}  // namespace qor
