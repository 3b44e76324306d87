// GOST 28147-89 in electronic code book mode.
#pragma once

#include "orbcrypt/g28147.h"

namespace orb {

struct G28147EcbCtx {
    GostRoundKeys keys;
    const KExt* sbox;
};

void g28147_ecb_init(G28147EcbCtx& theCtx, GostDirection theDirection, pel::ByteView theKey, const KExt& theKExt);
/// The input must be whole blocks.
void g28147_ecb_crypt(const G28147EcbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput);

}  // namespace orb
