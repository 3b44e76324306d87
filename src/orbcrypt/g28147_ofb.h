// GOST 28147-89 in counter mode, which the standard calls gamma.
#pragma once

#include "orbcrypt/g28147.h"

namespace orb {

struct G28147OfbCtx {
    uint32_t n3;  ///< N3 and N4 are the counter.
    uint32_t n4;
    GostRoundKeys keys;
    const KExt* sbox;
    std::array<uint8_t, G28147_BLOCK_SIZE> gamma;
    uint32_t blocklen;  ///< How many bytes of the gamma are used up.
};

void g28147_ofb_init(G28147OfbCtx& theCtx, pel::ByteView theKey, pel::ByteView theIv, const KExt& theKExt);
/// Encrypts and decrypts alike. A message may be split between calls at any byte.
void g28147_ofb_crypt(G28147OfbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput);

}  // namespace orb
