// The three locking strategies among which the arguments of C_Initialize choose.
#pragma once

#include "cryptoki/cryptoki.h"

namespace ulpk {

/// The four mutex operations of CK_C_INITIALIZE_ARGS.
class MultithreadSupIntf {
public:
    virtual ~MultithreadSupIntf() = default;

    virtual CK_RV CreateMutex(CK_VOID_PTR* theMutex) = 0;
    virtual CK_RV DestroyMutex(CK_VOID_PTR theMutex) = 0;
    virtual CK_RV LockMutex(CK_VOID_PTR theMutex) = 0;
    virtual CK_RV UnlockMutex(CK_VOID_PTR theMutex) = 0;
};

/// The host calls from one thread only.
class NoMultithreadSup final : public MultithreadSupIntf {
public:
    CK_RV CreateMutex(CK_VOID_PTR*) override { return CKR_OK; }
    CK_RV DestroyMutex(CK_VOID_PTR) override { return CKR_OK; }
    CK_RV LockMutex(CK_VOID_PTR) override { return CKR_OK; }
    CK_RV UnlockMutex(CK_VOID_PTR) override { return CKR_OK; }
};

/// The module may use the system's locks.
class OwnMultithreadSup final : public MultithreadSupIntf {
public:
    CK_RV CreateMutex(CK_VOID_PTR* theMutex) override;
    CK_RV DestroyMutex(CK_VOID_PTR theMutex) override;
    CK_RV LockMutex(CK_VOID_PTR theMutex) override;
    CK_RV UnlockMutex(CK_VOID_PTR theMutex) override;
};

/// The module must use the host's callbacks.
class AppMultithreadSup final : public MultithreadSupIntf {
public:
    explicit AppMultithreadSup(const CK_C_INITIALIZE_ARGS& theArgs) : callbacks_(theArgs) {}

    CK_RV CreateMutex(CK_VOID_PTR* theMutex) override { return callbacks_.CreateMutex(theMutex); }
    CK_RV DestroyMutex(CK_VOID_PTR theMutex) override { return callbacks_.DestroyMutex(theMutex); }
    CK_RV LockMutex(CK_VOID_PTR theMutex) override { return callbacks_.LockMutex(theMutex); }
    CK_RV UnlockMutex(CK_VOID_PTR theMutex) override { return callbacks_.UnlockMutex(theMutex); }

private:
    CK_C_INITIALIZE_ARGS callbacks_;
};

}  // namespace ulpk
