// Critical sections and threads. They live on the heap, so there is no runtime to start and a pool holds nothing.
#include "platform/threading.h"

#include <process.h>
#include <windows.h>

#include <new>

namespace platform {

struct NativeMutex {
    CRITICAL_SECTION section;
};

namespace {

unsigned __stdcall RunThread(void* theEntry) {
    const ThreadEntry entry = *static_cast<ThreadEntry*>(theEntry);
    return entry.function(entry.data);
}

}  // namespace

Status InitializeRuntime() {
    return 0;
}

void TerminateRuntime() {}

Status CreatePool(NativePool* /*theParent*/, NativePool*& thePool) {
    thePool = nullptr;
    return 0;
}

void DestroyPool(NativePool* /*thePool*/) {}

// A critical section is always nested.
Status CreateNativeMutex(NativePool* /*thePool*/, uint32_t /*theFlags*/, NativeMutex*& theMutex) {
    theMutex = new (std::nothrow) NativeMutex;
    if (theMutex == nullptr) return kStatusSystemBase + ERROR_NOT_ENOUGH_MEMORY;
    InitializeCriticalSection(&theMutex->section);
    return 0;
}

void DestroyNativeMutex(NativeMutex* theMutex) {
    DeleteCriticalSection(&theMutex->section);
    delete theMutex;
}

Status LockNativeMutex(NativeMutex* theMutex) {
    EnterCriticalSection(&theMutex->section);
    return 0;
}

Status UnlockNativeMutex(NativeMutex* theMutex) {
    LeaveCriticalSection(&theMutex->section);
    return 0;
}

Status StartThread(NativePool* /*thePool*/, ThreadEntry& theEntry, NativeThread*& theThread) {
    const uintptr_t thread = _beginthreadex(nullptr, 0, &RunThread, &theEntry, 0, nullptr);
    if (thread == 0) return kStatusSystemBase + _doserrno;
    theThread = reinterpret_cast<NativeThread*>(thread);
    return 0;
}

void JoinThread(NativeThread* theThread) {
    WaitForSingleObject(theThread, INFINITE);
    CloseHandle(theThread);
}

void DetachThread(NativeThread* theThread) {
    CloseHandle(theThread);
}

}  // namespace platform
