// The input that the MAC and the hash hold back until it makes a whole block.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "pel2/pel/buffer.h"

namespace orb {

template <size_t N>
struct PartialBlock {
    std::array<uint8_t, N> bytes;
    uint32_t count;  ///< Below N between calls.

    /// Passes every block that the data completes to theProcess, many at a time, and keeps the rest.
    template <typename Process>
    void Feed(pel::ByteView theData, Process theProcess) {
        if (count > 0) {
            theData = Fill(theData);
            if (count < N) return;
            theProcess(pel::ByteView(bytes));
            count = 0;
        }
        const size_t whole = theData.size() - theData.size() % N;
        theProcess(theData.first(whole));
        Fill(theData.subspan(whole));
    }

    /// The held bytes, followed by zeros to the end of the block.
    pel::ByteView Pad() {
        std::fill(bytes.begin() + count, bytes.end(), 0);
        return bytes;
    }

private:
    /// Takes as much as fits, and returns the rest.
    pel::ByteView Fill(pel::ByteView theData) {
        const size_t taken = std::min(theData.size(), N - count);
        std::copy_n(theData.begin(), taken, bytes.begin() + count);
        count += static_cast<uint32_t>(taken);
        return theData.subspan(taken);
    }
};

}  // namespace orb
