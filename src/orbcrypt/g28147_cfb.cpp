// Cipher feedback mode. Encryption waits for each block in turn; decryption has all its feedback in the input, so its
// blocks run side by side.
#include "orbcrypt/g28147_cfb.h"

#include <utility>

#include "orbcrypt/g28147_rounds.h"

namespace orb {
namespace {

// Both directions cover the whole blocks of the input and return the feedback that follows them.

GostBlock g28147_cfb_encrypt(const G28147CfbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput) {
    GostBlock feedback = theCtx.feedback;
    for (size_t i = 0; i < theInput.size() / G28147_BLOCK_SIZE; ++i) {
        // The feedback becomes the ciphertext block just made, so each block needs the one before
        // it and cannot join a batch. The input block is copied out before the store, which lets
        // both buffers be the same.
        feedback = g28147_rounds32(feedback, theCtx.keys, *theCtx.sbox) ^ LoadWords<GostBlock>(theInput, i);
        StoreWords(feedback, theOutput, i);
    }
    return feedback;
}

GostBlock g28147_cfb_decrypt(const G28147CfbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput) {
    GostBlock feedback = theCtx.feedback;
    ForEachBatch(theInput.size() / G28147_BLOCK_SIZE, [&](auto& lanes, size_t first) {
        for (size_t i = 0; i < lanes.size(); ++i) {
            // Each lane takes the ciphertext block before its own. In a first batch of eight, the
            // lanes get the starting feedback and blocks 0 to 6, while block 7 is kept for the
            // next batch before any output can overwrite it.
            lanes[i] = std::exchange(feedback, LoadWords<GostBlock>(theInput, first + i));
        }
        lanes = g28147_rounds32(lanes, theCtx.keys, *theCtx.sbox);
        for (size_t i = 0; i < lanes.size(); ++i) {
            StoreWords(lanes[i] ^ LoadWords<GostBlock>(theInput, first + i), theOutput, first + i);
        }
    });
    return feedback;
}

}  // namespace

void g28147_cfb_init(G28147CfbCtx& theCtx, GostDirection theDirection, pel::ByteView theKey, pel::ByteView theIv,
                     const KExt& theKExt) {
    assert(theIv.size() == kGostIvSize);
    theCtx = {.feedback = LoadWords<GostBlock>(theIv), .keys = {}, .sbox = &theKExt, .direction = theDirection};
    // Decryption also needs the encryption order, because both directions run the cipher forwards
    // to make gamma and differ only in what they feed back.
    ArrangeRoundKeys(theCtx.keys, theKey, kEncryptionOrder);
}

void g28147_cfb_crypt(G28147CfbCtx& theCtx, pel::ByteView theInput, pel::MutableByteView theOutput) {
    assert(theOutput.size() >= theInput.size());
    const GostBlock feedback = theCtx.direction == GostDirection::kEncrypt
                                   ? g28147_cfb_encrypt(theCtx, theInput, theOutput)
                                   : g28147_cfb_decrypt(theCtx, theInput, theOutput);
    const size_t tail = theInput.size() % G28147_BLOCK_SIZE;
    if (tail == 0) {
        theCtx.feedback = feedback;
        return;
    }

    Scratch<std::array<uint8_t, G28147_BLOCK_SIZE>> gamma{};
    StoreWords(g28147_rounds32(feedback, theCtx.keys, *theCtx.sbox), gamma);
    // For 20 bytes the tail is 4 and done is 16, so the first four gamma bytes cover bytes 16 to
    // 19.
    const size_t done = theInput.size() - tail;
    for (size_t i = 0; i < tail; ++i) theOutput[done + i] = theInput[done + i] ^ gamma[i];
}

}  // namespace orb
