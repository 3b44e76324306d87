// Electronic code book mode: every block is independent, so all of them run side by side.
#include "orbcrypt/g28147_ecb.h"

#include "orbcrypt/g28147_rounds.h"

namespace orb {

void g28147_ecb_init(G28147EcbCtx& theCtx, GostDirection theDirection, pel::ByteView theKey, const KExt& theKExt) {
    theCtx = {.keys = {}, .sbox = &theKExt};
    // The decryption order is the encryption order read backwards, so g28147_ecb_crypt undoes the
    // rounds with the same code and needs no direction in the context.
    ArrangeRoundKeys(theCtx.keys, theKey,
                     theDirection == GostDirection::kEncrypt ? kEncryptionOrder : kDecryptionOrder);
}

void g28147_ecb_crypt(const G28147EcbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput) {
    assert(theInput.size() % G28147_BLOCK_SIZE == 0 && "(len % G28147_BLOCK_SIZE ) == 0");
    assert(theOutput.size() >= theInput.size());
    ForEachBatch(theInput.size() / G28147_BLOCK_SIZE, [&](auto& lanes, size_t first) {
        // The whole batch is loaded before any of it is stored, so output may replace input in
        // place. Ten blocks make one batch of eight and two of one.
        for (size_t i = 0; i < lanes.size(); ++i) lanes[i] = LoadWords<GostBlock>(theInput, first + i);
        lanes = g28147_rounds32(lanes, theCtx.keys, *theCtx.sbox);
        for (size_t i = 0; i < lanes.size(); ++i) StoreWords(lanes[i], theOutput, first + i);
    });
}

}  // namespace orb
