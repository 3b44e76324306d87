// A recursive mutex over callbacks that need not be recursive.
#include "framework/library/mutex_cryptoki_factory.h"

#include <atomic>
#include <thread>
#include <utility>

#include "cryptoki/exception.h"

namespace ulpk {
namespace {

constinit MultithreadSupIntf* g_strategy = nullptr;
constinit thread_local CK_RV g_unlockFailure = CKR_OK;

}  // namespace

/// Counts its owner's depth, and calls the host only for the outermost lock and unlock.
class MutexCryptokiFactory::ExternalMutex final : public qor::MutexIntf {
public:
    ExternalMutex() { RequireOk(g_strategy->CreateMutex(&handle_)); }
    ~ExternalMutex() override {
        if (handle_ != nullptr) g_strategy->DestroyMutex(handle_);
    }

    void Lock() override {
        if (owner_ != std::this_thread::get_id()) {
            RequireOk(g_strategy->LockMutex(handle_));
            owner_ = std::this_thread::get_id();
        }
        ++depth_;
    }

    void Unlock() noexcept override {
        if (--depth_ != 0) return;
        owner_ = std::thread::id();
        const CK_RV result = g_strategy->UnlockMutex(handle_);
        if (g_unlockFailure == CKR_OK) g_unlockFailure = result;
    }

private:
    CK_VOID_PTR handle_ = nullptr;
    std::atomic<std::thread::id> owner_;
    size_t depth_ = 0;
};

void MutexCryptokiFactory::SetMultithreadSup(MultithreadSupIntf& theStrategy) {
    g_strategy = &theStrategy;
}

void MutexCryptokiFactory::Install() {
    qor::MutexFactory::Instance().SetCreator(CreateMutex);
}

std::unique_ptr<qor::MutexIntf> MutexCryptokiFactory::CreateMutex() {
    return std::make_unique<ExternalMutex>();
}

CK_RV MutexCryptokiFactory::TakeUnlockFailure() noexcept {
    return std::exchange(g_unlockFailure, CKR_OK);
}

}  // namespace ulpk
