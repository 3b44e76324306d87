// Little-endian words and blocks at any address, and locals that wipe themselves when they go out of scope.
#pragma once

#include <bit>
#include <cstring>

#include "pel2/pel/bytes.h"

namespace orb {

static_assert(std::endian::native == std::endian::little, "words are copied as they lie in memory");

/// Reads the value at the given index of an array of such values.
template <typename Words>
Words LoadWords(pel::ByteView theBytes, size_t theIndex = 0) {
    Words words;
    std::memcpy(&words, theBytes.data() + theIndex * sizeof words, sizeof words);
    return words;
}

template <typename Words>
void StoreWords(const Words& theWords, pel::MutableByteView theBytes, size_t theIndex = 0) {
    std::memcpy(theBytes.data() + theIndex * sizeof theWords, &theWords, sizeof theWords);
}

/// A local that is cleared when it goes out of scope, so that no state of the cipher stays behind on the stack.
template <typename Words>
struct Scratch : Words {
    ~Scratch() { pel::WipeMemory(this, sizeof *this); }
};

}  // namespace orb
