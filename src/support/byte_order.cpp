// Integers as byte strings.
#include "support/byte_order.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "pel2/pel/bytes.h"
#include "support/exception.h"

namespace qor {
namespace {

// Converts between integers and byte strings. The fixed-width functions share CopyInOrder, which
// copies the value as it lies in memory and reverses it for big-endian; that is right only on a
// little-endian host, hence the assertion. The functions for longer numbers take the most
// significant byte first, and leading zeros do not change their results.
static_assert(std::endian::native == std::endian::little);

void CopyInOrder(ByteOrder theOrder, const void* theFrom, void* theTo, size_t theSize) {
    if (theOrder < ByteOrder::kHost || theOrder > ByteOrder::kLittleEndian) return;
    std::memcpy(theTo, theFrom, theSize);
    // 0x1234 lies in memory as 34 12 and becomes 12 34.
    if (theOrder == ByteOrder::kBigEndian) pel::ReverseBytes(theTo, theSize);
}

}  // namespace

void PutUInt16InOrder(ByteOrder theOrder, uint16_t theValue, uint8_t* theOutput) {
    CopyInOrder(theOrder, &theValue, theOutput, sizeof(theValue));
}

void PutUInt32InOrder(ByteOrder theOrder, uint32_t theValue, uint8_t* theOutput) {
    CopyInOrder(theOrder, &theValue, theOutput, sizeof(theValue));
}

uint16_t GetUInt16InOrder(ByteOrder theOrder, const uint8_t* theInput) {
    uint16_t value = 0;
    CopyInOrder(theOrder, theInput, &value, sizeof(value));
    return value;
}

uint32_t GetUInt32InOrder(ByteOrder theOrder, const uint8_t* theInput) {
    uint32_t value = 0;
    CopyInOrder(theOrder, theInput, &value, sizeof(value));
    return value;
}

size_t GetByteBitLength(uint8_t theByte) {
    return std::bit_width(theByte);
}

size_t GetBigIntBitLength(pel::ByteView theNumber) {
    const auto first = std::ranges::find_if(theNumber, [](uint8_t byte) { return byte != 0; });
    if (first == theNumber.end()) return 0;
    // For 00 01 00 one byte follows the first non-zero one, so the result is 8 + 1 = 9.
    return static_cast<size_t>(theNumber.end() - first - 1) * CHAR_BIT + GetByteBitLength(*first);
}

uint64_t GetUnsignedLLongFromBigInt(const uint8_t* theNumber, size_t theSize) {
    uint64_t value = 0;
    for (const uint8_t byte : pel::ByteView(theNumber, theSize)) {
        // Tested before the shift, because a value above 2^56 - 1 would lose its top bits.
        if (value > UINT64_MAX >> CHAR_BIT) throw Exception("GetUnsignedLLongFromBigInt: value too big");
        value = value << CHAR_BIT | byte;
    }
    return value;
}

}  // namespace qor
