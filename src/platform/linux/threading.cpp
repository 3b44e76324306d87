// Pools, mutexes and threads from APR.
#include "platform/threading.h"

#include <apr_general.h>
#include <apr_pools.h>
#include <apr_thread_mutex.h>
#include <apr_thread_proc.h>

namespace platform {
namespace {

static_assert(kStatusSystemBase == APR_OS_START_SYSERR && kMutexNested == APR_THREAD_MUTEX_NESTED);

apr_pool_t* Apr(NativePool* thePool) {
    return reinterpret_cast<apr_pool_t*>(thePool);
}

apr_thread_mutex_t* Apr(NativeMutex* theMutex) {
    return reinterpret_cast<apr_thread_mutex_t*>(theMutex);
}

void* RunThread(apr_thread_t* theThread, void* theEntry) {
    const ThreadEntry entry = *static_cast<ThreadEntry*>(theEntry);
    apr_thread_exit(theThread, static_cast<apr_status_t>(entry.function(entry.data)));
    return nullptr;
}

}  // namespace

Status InitializeRuntime() {
    return apr_initialize();
}

void TerminateRuntime() {
    apr_terminate();
}

Status CreatePool(NativePool* theParent, NativePool*& thePool) {
    apr_pool_t* pool = nullptr;
    const Status status = apr_pool_create_ex(&pool, Apr(theParent), nullptr, nullptr);
    thePool = reinterpret_cast<NativePool*>(pool);
    return status;
}

void DestroyPool(NativePool* thePool) {
    apr_pool_destroy(Apr(thePool));
}

Status CreateNativeMutex(NativePool* thePool, uint32_t theFlags, NativeMutex*& theMutex) {
    apr_thread_mutex_t* mutex = nullptr;
    const Status status = apr_thread_mutex_create(&mutex, theFlags, Apr(thePool));
    theMutex = reinterpret_cast<NativeMutex*>(mutex);
    return status;
}

void DestroyNativeMutex(NativeMutex* theMutex) {
    apr_thread_mutex_destroy(Apr(theMutex));
}

Status LockNativeMutex(NativeMutex* theMutex) {
    return apr_thread_mutex_lock(Apr(theMutex));
}

Status UnlockNativeMutex(NativeMutex* theMutex) {
    return apr_thread_mutex_unlock(Apr(theMutex));
}

Status StartThread(NativePool* thePool, ThreadEntry& theEntry, NativeThread*& theThread) {
    apr_threadattr_t* attributes = nullptr;
    Status status = apr_threadattr_create(&attributes, Apr(thePool));
    if (status != APR_SUCCESS) return status;

    apr_thread_t* thread = nullptr;
    status = apr_thread_create(&thread, attributes, &RunThread, &theEntry, Apr(thePool));
    if (status == APR_SUCCESS) theThread = reinterpret_cast<NativeThread*>(thread);
    return status;
}

void JoinThread(NativeThread* theThread) {
    apr_status_t exitStatus = APR_SUCCESS;
    apr_thread_join(&exitStatus, reinterpret_cast<apr_thread_t*>(theThread));
}

void DetachThread(NativeThread* theThread) {
    apr_thread_detach(reinterpret_cast<apr_thread_t*>(theThread));
}

}  // namespace platform
