// The GOST 34.311-95 hash, as plain functions over a context that the caller owns. The start vector and the S-box
// choose the variant. Nothing is allocated.
#pragma once

#include "orbcrypt/g28147.h"
#include "orbcrypt/partial_block.h"

namespace orb {

/// The size of the digest, of the start vector and of a message block.
inline constexpr size_t kGostHashSize = 32;

/// A 256-bit number, least significant word first.
using Word256 = std::array<uint64_t, 4>;

struct G34311Ctx {
    PartialBlock<kGostHashSize> buffer;
    Word256 hash;    ///< H, the chaining value.
    Word256 length;  ///< L, the number of bits hashed.
    Word256 sigma;   ///< The sum of the message blocks.
    const KExt* sbox;
};

G34311Ctx& g34311_init(G34311Ctx& theCtx, pel::ByteView theStartVector, const KExt& theKExt);
void g34311_update(G34311Ctx& theCtx, pel::ByteView theData);
/// Writes kGostHashSize bytes and returns their address. The next digest needs a new g34311_init.
uint8_t* g34311_final(G34311Ctx& theCtx, pel::MutableByteView theDigest);

}  // namespace orb
