// Reversing and wiping bytes in place.
#pragma once

#include "pel2/pel/buffer.h"

namespace pel {

/// Turns a little-endian number into a big-endian one, and back.
void ReverseBytes(void* theData, size_t theSize);
inline void ReverseBuffer(MutableByteView theBuffer) {
    ReverseBytes(theBuffer.data(), theBuffer.size());
}

/// Overwrites with 0x00, 0xFF and 0xAA in turn, even when nothing reads the memory again.
void WipeMemory(void* theData, size_t theSize);
inline void WipeBuffer(MutableByteView theBuffer) {
    WipeMemory(theBuffer.data(), theBuffer.size());
}

/// Makes the optimiser believe that the memory is read here, so it keeps the stores that came before.
inline void KeepStores(const void* theData) {
    asm volatile("" : : "r"(theData) : "memory");
}

}  // namespace pel
