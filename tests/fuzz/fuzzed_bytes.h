// The input of one fuzz run, taken from the front in small pieces. Past its end every piece is zero or empty, so a
// short input is a valid one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

class FuzzedBytes {
public:
    explicit FuzzedBytes(std::span<const uint8_t> theInput) : rest_(theInput) {}

    bool IsEmpty() const { return rest_.empty(); }
    uint8_t TakeByte();
    /// Little-endian, as the token stores its numbers.
    uint16_t TakeWord();
    uint32_t TakeNumber();
    /// At most that many, fewer when the input runs out.
    Bytes TakeBytes(size_t theCount);
    /// A count of bytes given by the next byte, then those bytes.
    Bytes TakeSized() { return TakeBytes(TakeByte()); }
    Bytes TakeRest() { return TakeBytes(rest_.size()); }

    /// One of a table's entries, chosen by the next byte.
    template <class T, size_t N>
    const T& Pick(const T (&theTable)[N]) {
        return theTable[TakeByte() % N];
    }

private:
    std::span<const uint8_t> rest_;
};

}  // namespace fuzz
