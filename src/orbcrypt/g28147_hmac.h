// The message authentication code of GOST 28147-89. Despite the name it is not the HMAC of RFC 2104.
#pragma once

#include "orbcrypt/g28147.h"
#include "orbcrypt/partial_block.h"

namespace orb {

inline constexpr size_t kGostMacSize = 4;
/// The standard defines the MAC only for messages of more than one block.
inline constexpr size_t kGostMacMinDataSize = G28147_BLOCK_SIZE + 1;

struct G28147HmacCtx {
    GostBlock state;
    GostRoundKeys keys;
    const KExt* sbox;
    PartialBlock<G28147_BLOCK_SIZE> buffer;
    uint32_t total;  ///< Bytes fed so far. It stops counting once there are enough.
};

void g28147_hmac_init(G28147HmacCtx& theCtx, pel::ByteView theKey, const KExt& theKExt);
void g28147_hmac_update(G28147HmacCtx& theCtx, pel::ByteView theData);
/// Writes kGostMacSize bytes and returns their address, or returns null when the message is too short.
uint8_t* g28147_hmac_final(G28147HmacCtx& theCtx, pel::MutableByteView theMac);

}  // namespace orb
