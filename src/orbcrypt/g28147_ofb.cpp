// Counter mode: whole blocks run side by side, and the context keeps the gamma of a block that is only begun.
#include "orbcrypt/g28147_ofb.h"

#include "orbcrypt/g28147_rounds.h"

namespace orb {
namespace {

GostBlock StepCounter(G28147OfbCtx& theCtx) {
    constexpr uint32_t kC2 = 0x01010101;
    constexpr uint32_t kC1 = 0x01010104;
    theCtx.n3 += kC2;
    theCtx.n4 += kC1;
    if (theCtx.n4 < kC1) ++theCtx.n4;  // N4 counts modulo 2^32 - 1.
    return {theCtx.n3, theCtx.n4};
}

void g28147_ofb_next_gamma(G28147OfbCtx& theCtx) {
    assert(theCtx.blocklen == G28147_BLOCK_SIZE && "ctx->blocklen == 8");
    StoreWords(g28147_rounds32(StepCounter(theCtx), theCtx.keys, *theCtx.sbox), theCtx.gamma);
    theCtx.blocklen = 0;
}

/// Spends what is left of the gamma, and returns the number of bytes that it covered.
size_t SpendGamma(G28147OfbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput) {
    size_t done = 0;
    for (; done < theInput.size() && theCtx.blocklen < G28147_BLOCK_SIZE; ++done) {
        theOutput[done] = theInput[done] ^ theCtx.gamma[theCtx.blocklen++];
    }
    return done;
}

/// Covers the whole blocks of the input, and returns their length.
size_t CryptBlocks(G28147OfbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput) {
    const size_t blocks = theInput.size() / G28147_BLOCK_SIZE;
    ForEachBatch(blocks, [&](auto& lanes, size_t first) {
        for (GostBlock& lane : lanes) lane = StepCounter(theCtx);
        lanes = g28147_rounds32(lanes, theCtx.keys, *theCtx.sbox);
        for (size_t i = 0; i < lanes.size(); ++i) {
            StoreWords(lanes[i] ^ LoadWords<GostBlock>(theInput, first + i), theOutput, first + i);
        }
    });
    return blocks * G28147_BLOCK_SIZE;
}

}  // namespace

void g28147_ofb_init(G28147OfbCtx& theCtx, pel::ByteView theKey, pel::ByteView theIv, const KExt& theKExt) {
    assert(theIv.size() == kGostIvSize);
    theCtx = {.n3 = 0, .n4 = 0, .keys = {}, .sbox = &theKExt, .gamma = {}, .blocklen = G28147_BLOCK_SIZE};
    ArrangeRoundKeys(theCtx.keys, theKey, kEncryptionOrder);
    const Scratch<GostBlock> start{g28147_rounds32(LoadWords<GostBlock>(theIv), theCtx.keys, theKExt)};
    theCtx.n3 = start.n1;
    theCtx.n4 = start.n2;
}

void g28147_ofb_crypt(G28147OfbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput) {
    assert(theOutput.size() >= theInput.size());
    size_t done = SpendGamma(theCtx, theInput, theOutput);
    done += CryptBlocks(theCtx, theInput.subspan(done), theOutput.subspan(done));
    if (done == theInput.size()) return;
    g28147_ofb_next_gamma(theCtx);
    SpendGamma(theCtx, theInput.subspan(done), theOutput.subspan(done));
}

}  // namespace orb
