// Reversing and wiping bytes in place.
#include "pel2/pel/bytes.h"

#include <algorithm>
#include <cstring>

namespace pel {

void ReverseBytes(void* theData, size_t theSize) {
    std::ranges::reverse(MutableByteView(static_cast<uint8_t*>(theData), theSize));
}

void WipeMemory(void* theData, size_t theSize) {
    if (theSize == 0) return;
    for (const int pattern : {0x00, 0xFF, 0xAA}) {
        std::memset(theData, pattern, theSize);
        KeepStores(theData);
    }
}

}  // namespace pel
