// The strategy that hands out the factory's mutexes.
#include "framework/library/multithread_sup.h"

#include "support/mutex.h"

namespace ulpk {

CK_RV OwnMultithreadSup::CreateMutex(CK_VOID_PTR* theMutex) {
    *theMutex = qor::NewMutex().release();
    return CKR_OK;
}

CK_RV OwnMultithreadSup::DestroyMutex(CK_VOID_PTR theMutex) {
    delete static_cast<qor::MutexIntf*>(theMutex);
    return CKR_OK;
}

CK_RV OwnMultithreadSup::LockMutex(CK_VOID_PTR theMutex) {
    static_cast<qor::MutexIntf*>(theMutex)->Lock();
    return CKR_OK;
}

CK_RV OwnMultithreadSup::UnlockMutex(CK_VOID_PTR theMutex) {
    static_cast<qor::MutexIntf*>(theMutex)->Unlock();
    return CKR_OK;
}

}  // namespace ulpk
