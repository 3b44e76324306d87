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

CK_RV LibraryFrame::Initialize(const CK_C_INITIALIZE_ARGS& theArgs) {
    CK_RV result = CKR_OK;
    if (CheckInitialize(theArgs, result)) return result;
    InitializeFirst(theArgs);
    initCount_ = 1;
    return CKR_OK;
}

CK_RV LibraryFrame::Finalize(CK_VOID_PTR) {
    CK_RV result = CKR_OK;
    if (CheckFinalize(result)) return result;
    FinalizeLast();
    return CKR_OK;
}

/// A later C_Initialize succeeds, where PKCS#11 would refuse it: several parts of one host may each initialise the
/// module. Each is held to the rules of the first, and none may ask for locks that the module has not got: its threads
/// would meet in the module without them. The first caller's choice of locking, callbacks included, stays until the
/// last C_Finalize.
bool LibraryFrame::CheckInitialize(const CK_C_INITIALIZE_ARGS& theArgs, CK_RV& theResult) {
    MultithreadMode asked = MultithreadMode::kNone;
    theResult = ChooseMultithreadMode(theArgs, asked);
    if (theResult != CKR_OK) return true;
    if (!IsInitialized()) return false;
    if (asked != MultithreadMode::kNone && mode_ == MultithreadMode::kNone) {
        theResult = CKR_CANT_LOCK;
        return true;
    }
    ++initCount_;
    return true;
}

bool LibraryFrame::CheckFinalize(CK_RV& theResult) {
    theResult = IsInitialized() ? CKR_OK : CKR_CRYPTOKI_NOT_INITIALIZED;
    return !IsInitialized() || --initCount_ > 0;
}

CK_RV LibraryFrame::ChooseMultithreadMode(const CK_C_INITIALIZE_ARGS& theArgs, MultithreadMode& theMode) const {
    if (NeedsToCreateThreads() && (theArgs.flags & CKF_LIBRARY_CANT_CREATE_OS_THREADS) != 0)
        return CKR_NEED_TO_CREATE_THREADS;

    const bool hasAll = theArgs.CreateMutex && theArgs.DestroyMutex && theArgs.LockMutex && theArgs.UnlockMutex;
    const bool hasAny = theArgs.CreateMutex || theArgs.DestroyMutex || theArgs.LockMutex || theArgs.UnlockMutex;
    if (hasAny != hasAll) return CKR_ARGUMENTS_BAD;

    using enum MultithreadMode;
    if ((theArgs.flags & CKF_OS_LOCKING_OK) != 0) {
        theMode = hasAll ? kSystemOverApplication : kSystem;
    } else {
        theMode = hasAll ? kApplication : kNone;
    }
    return CKR_OK;
}

CK_RV LibraryFrame::InitMultithreadSupport(const CK_C_INITIALIZE_ARGS& theArgs) {
    MultithreadMode mode = MultithreadMode::kNone;
    if (const CK_RV result = ChooseMultithreadMode(theArgs, mode); result != CKR_OK) return result;

    std::unique_ptr<MultithreadSupIntf> strategy;
    if (mode == MultithreadMode::kNone) {
        strategy = std::make_unique<NoMultithreadSup>();
    } else if (mode == MultithreadMode::kApplication) {
        strategy = std::make_unique<AppMultithreadSup>(theArgs);
    } else {
        strategy = std::make_unique<OwnMultithreadSup>();
    }
    SetMultithreadSupport(mode, std::move(strategy));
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
