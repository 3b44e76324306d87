// The input that a multi-part cipher holds back until it makes a whole block.
#pragma once

#include "orbcrypt/g28147.h"

namespace orb {

class HeldBytes {
public:
    pel::ByteView Get() const { return pel::ByteView(bytes_).first(count_); }

    /// The length of the whole blocks that the held bytes make with that much input.
    size_t MeasureBlocks(size_t theInputSize) const {
        return (count_ + theInputSize) / G28147_BLOCK_SIZE * G28147_BLOCK_SIZE;
    }

    /// Returns those blocks, and holds the rest of the input. They are the input's own bytes while nothing is held,
    /// and are otherwise put together in theRoom, which has their length and may overlap the input.
    pel::ByteView TakeBlocks(pel::ByteView theInput, pel::MutableByteView theRoom);

private:
    void Append(pel::ByteView theBytes);

    std::array<uint8_t, G28147_BLOCK_SIZE> bytes_{};
    size_t count_ = 0;
};

}  // namespace orb
