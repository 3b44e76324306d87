// Memory pools, mutexes and threads in the shape that APR gives them: APR itself on Linux, the system's own services
// on Windows. Calls that make or destroy something in a pool must not run side by side.
#pragma once

#include <cstdint>

namespace platform {

/// An APR status: 0 for success, and the system's error numbers from kStatusSystemBase up.
using Status = uint32_t;
inline constexpr Status kStatusSystemBase = 720000;

/// The mutex flag that lets the holder lock again.
inline constexpr uint32_t kMutexNested = 1;

struct NativePool;
struct NativeMutex;
struct NativeThread;

/// What a new thread runs. It must stay in place until the thread has called it.
struct ThreadEntry {
    uint32_t (*function)(void* theData) noexcept;
    void* data;
};

/// Counted, so the host's own use of APR is not disturbed.
Status InitializeRuntime();
void TerminateRuntime();

/// The parent may be null.
Status CreatePool(NativePool* theParent, NativePool*& thePool);
void DestroyPool(NativePool* thePool);

Status CreateNativeMutex(NativePool* thePool, uint32_t theFlags, NativeMutex*& theMutex);
void DestroyNativeMutex(NativeMutex* theMutex);
Status LockNativeMutex(NativeMutex* theMutex);
Status UnlockNativeMutex(NativeMutex* theMutex);

Status StartThread(NativePool* thePool, ThreadEntry& theEntry, NativeThread*& theThread);
/// One of these two gives up the thread's handle. Only after a join has the thread surely left its pool.
void JoinThread(NativeThread* theThread);
void DetachThread(NativeThread* theThread);

}  // namespace platform
