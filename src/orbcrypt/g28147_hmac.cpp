// The MAC: the 16-round cycle chained over the message, padded with zeros to whole blocks.
#include "orbcrypt/g28147_hmac.h"

#include "orbcrypt/g28147_rounds.h"

namespace orb {
namespace {

void g28147_hmac_block(G28147HmacCtx& theCtx, pel::ByteView theBlocks) {
    GostBlock state = theCtx.state;
    for (size_t i = 0; i < theBlocks.size() / G28147_BLOCK_SIZE; ++i) {
        // The state goes into the next block as the rounds leave it, since this cycle has no final
        // exchange of halves.
        state = g28147_rounds16(state ^ LoadWords<GostBlock>(theBlocks, i), theCtx.keys, *theCtx.sbox);
    }
    theCtx.state = state;
}

}  // namespace

void g28147_hmac_init(G28147HmacCtx& theCtx, pel::ByteView theKey, const KExt& theKExt) {
    theCtx = {.state = {}, .keys = {}, .sbox = &theKExt, .buffer = {}, .total = 0};
    ArrangeRoundKeys(theCtx.keys, theKey, kEncryptionOrder);
}

void g28147_hmac_update(G28147HmacCtx& theCtx, pel::ByteView theData) {
    theCtx.buffer.Feed(theData, [&](pel::ByteView blocks) { g28147_hmac_block(theCtx, blocks); });
    // The total stops at 10, one above the minimum, so a long message cannot wrap it round to a
    // small number.
    theCtx.total = static_cast<uint32_t>(std::min(theCtx.total + theData.size(), kGostMacMinDataSize + 1));
}

uint8_t* g28147_hmac_final(G28147HmacCtx& theCtx, pel::MutableByteView theMac) {
    assert(theMac.size() >= kGostMacSize);
    if (theCtx.buffer.count > 0) g28147_hmac_block(theCtx, theCtx.buffer.Pad());
    // A message of 8 bytes has already been chained by now, but its total is below 9, so null is
    // returned and theMac stays unwritten.
    if (theCtx.total < kGostMacMinDataSize) return nullptr;
    StoreWords(theCtx.state.n1, theMac);
    return theMac.data();
}

}  // namespace orb
