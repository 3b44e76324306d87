// What the modes of the GOST 28147-89 cipher share: sizes, round keys and the expanded S-box.
//
// The modes are plain functions over contexts that the caller owns. They allocate nothing, take no lock and accept
// bytes at any address. An output is as long as its input and may be the same buffer. A context holds key material,
// so its owner wipes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pel2/pel/buffer.h"

namespace orb {

inline constexpr size_t G28147_BLOCK_SIZE = 8;
inline constexpr size_t kGostKeySize = 32;
inline constexpr size_t kGostIvSize = G28147_BLOCK_SIZE;

enum class GostDirection : uint32_t { kDecrypt = 0, kEncrypt = 1 };

/// The register of the cipher: bytes 0 to 3 and 4 to 7 of a block, each little-endian.
struct GostBlock {
    uint32_t n1;
    uint32_t n2;

    friend GostBlock operator^(GostBlock theLeft, GostBlock theRight) {
        return {theLeft.n1 ^ theRight.n1, theLeft.n2 ^ theRight.n2};
    }
};

/// The key words in the order in which the 32 rounds use them.
using GostRoundKeys = std::array<uint32_t, 32>;

/// Entry [r * 8 + c] is the output of box c for input r. Box 0 acts on the four most significant bits.
using UnpackedSBox = std::array<uint8_t, 128>;

/// The eight substitutions and the rotation of a round, folded into one table for each byte of the round sum, the
/// most significant first. Any number of contexts may share one; it must outlive them.
struct KExt {
    std::array<std::array<uint32_t, 256>, 4> tables;
};

/// Returns the output, or null (leaving it untouched) when an entry does not fit in four bits.
KExt* g28147_expand_sbox(KExt& theOutput, const UnpackedSBox& theSBox);

}  // namespace orb
