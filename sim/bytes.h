// The simulator's byte strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline Bytes ToBytes(ByteView theBytes) {
    return {theBytes.begin(), theBytes.end()};
}

}  // namespace sim
