// Counting C_Initialize and C_Finalize, and installing the host's choice of locking.
#include "framework/library/library_frame.h"

#include <ctime>

#include "framework/library/mutex_cryptoki_factory.h"
#include "support/mutex_factories.h"
#include "support/safe_buffer.h"
#include "support/system.h"

namespace ulpk {

LibraryFrame::LibraryFrame() {
    qor::SafeBuffer::SeedScramble(static_cast<uint32_t>(std::time(nullptr)));
}

/// A second C_Initialize succeeds, where PKCS#11 would refuse it: several parts of one host may each load the module.
bool LibraryFrame::CheckInitialize(CK_RV& theResult) {
    theResult = CKR_OK;
    return ++initCount_ > 1;
}

bool LibraryFrame::CheckFinalize(CK_RV& theResult) {
    theResult = IsInitialized() ? CKR_OK : CKR_CRYPTOKI_NOT_INITIALIZED;
    return !IsInitialized() || --initCount_ > 0;
}

CK_RV LibraryFrame::InitMultithreadSupport(const CK_C_INITIALIZE_ARGS& theArgs) {
    if (NeedsToCreateThreads() && (theArgs.flags & CKF_LIBRARY_CANT_CREATE_OS_THREADS) != 0)
        return CKR_NEED_TO_CREATE_THREADS;

    const bool hasAll = theArgs.CreateMutex && theArgs.DestroyMutex && theArgs.LockMutex && theArgs.UnlockMutex;
    const bool hasAny = theArgs.CreateMutex || theArgs.DestroyMutex || theArgs.LockMutex || theArgs.UnlockMutex;
    if (hasAny != hasAll) return CKR_ARGUMENTS_BAD;

    using enum MultithreadMode;
    if ((theArgs.flags & CKF_OS_LOCKING_OK) != 0) {
        SetMultithreadSupport(hasAll ? kSystemOverApplication : kSystem, std::make_unique<OwnMultithreadSup>());
    } else if (hasAll) {
        SetMultithreadSupport(kApplication, std::make_unique<AppMultithreadSup>(theArgs));
    } else {
        SetMultithreadSupport(kNone, std::make_unique<NoMultithreadSup>());
    }
    return CKR_OK;
}

void LibraryFrame::SetMultithreadSupport(MultithreadMode theMode, std::unique_ptr<MultithreadSupIntf> theStrategy) {
    mode_ = theMode;
    strategy_ = std::move(theStrategy);
    switch (theMode) {
        case MultithreadMode::kNone:
            qor::MutexNullFactory::Install();
            break;
        case MultithreadMode::kApplication:
            MutexCryptokiFactory::SetMultithreadSup(*strategy_);
            MutexCryptokiFactory::Install();
            break;
        case MultithreadMode::kSystem:
        case MultithreadMode::kSystemOverApplication:
            qor::MutexAprFactory::Install();
            break;
    }
}

CK_RV LibraryFrame::ReleaseMultithreadSupport() {
    strategy_.reset();
    qor::MutexFactory::Destroy();
    return CKR_OK;
}

void LibraryFrame::SleepBetweenSlotPolls() {
    constexpr uint32_t kPauseMilliseconds = 3000;
    qor::SleepMilliseconds(kPauseMilliseconds);
}

}  // namespace ulpk
