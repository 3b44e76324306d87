// Mutexes made of the host's four callbacks.
#pragma once

#include "framework/library/multithread_sup.h"
#include "support/mutex.h"

namespace ulpk {

class MutexCryptokiFactory {
public:
    /// The strategy must outlive every mutex that is made of it.
    static void SetMultithreadSup(MultithreadSupIntf& theStrategy);
    static void Install();
    static std::unique_ptr<qor::MutexIntf> CreateMutex();

    /// An unlock runs in a destructor and cannot throw, so its failure waits here for the end of the thread's call.
    /// Returns it, or CKR_OK, and forgets it.
    static CK_RV TakeUnlockFailure() noexcept;

private:
    class ExternalMutex;
};

}  // namespace ulpk
