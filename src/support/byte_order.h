// Integers as byte strings: fixed widths in a chosen order, and unsigned big-endian numbers of any length.
#pragma once

#include "pel2/pel/buffer.h"

namespace qor {

/// With any other value nothing is written and 0 is read.
enum class ByteOrder { kHost = 0, kBigEndian = 1, kLittleEndian = 2 };

void PutUInt16InOrder(ByteOrder theOrder, uint16_t theValue, uint8_t* theOutput);
void PutUInt32InOrder(ByteOrder theOrder, uint32_t theValue, uint8_t* theOutput);
uint16_t GetUInt16InOrder(ByteOrder theOrder, const uint8_t* theInput);
uint32_t GetUInt32InOrder(ByteOrder theOrder, const uint8_t* theInput);

/// The position of the highest set bit, from 1; 0 for a zero.
size_t GetByteBitLength(uint8_t theByte);
size_t GetBigIntBitLength(pel::ByteView theNumber);

/// Throws qor::Exception for a number of more than 64 bits. Leading zeros do not count.
uint64_t GetUnsignedLLongFromBigInt(const uint8_t* theNumber, size_t theSize);
inline uint64_t GetUnsignedLLongFromBuffer(pel::ByteView theNumber) {
    return GetUnsignedLLongFromBigInt(theNumber.data(), theNumber.size());
}

}  // namespace qor
