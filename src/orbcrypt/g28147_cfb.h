// GOST 28147-89 in cipher feedback mode, which the standard calls gamma with feedback.
#pragma once

#include "orbcrypt/g28147.h"

namespace orb {

struct G28147CfbCtx {
    GostBlock feedback;
    GostRoundKeys keys;
    const KExt* sbox;
    GostDirection direction;
};

void g28147_cfb_init(G28147CfbCtx& theCtx, GostDirection theDirection, pel::ByteView theKey, pel::ByteView theIv,
                     const KExt& theKExt);
/// A message may be split between calls at whole blocks. A call that ends in a partial block ends the message, and
/// leaves the context as it found it.
void g28147_cfb_crypt(G28147CfbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput);

}  // namespace orb
