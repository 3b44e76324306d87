// The step function of GOST 34.311-95 in 64-bit word arithmetic, and the chaining around it.
#include "orbcrypt/g34311.h"

#include "orbcrypt/g28147_rounds.h"

namespace orb {
namespace {

constexpr Word256 kC3 = {0xFF00FF00FF00FF00, 0x00FF00FF00FF00FF, 0xFF0000FF00FFFF00, 0xFF00FFFF000000FF};

Word256 g34311_xor(const Word256& theA, const Word256& theB) {
    return {theA[0] ^ theB[0], theA[1] ^ theB[1], theA[2] ^ theB[2], theA[3] ^ theB[3]};
}

/// Adds modulo 2^256.
void g34311_add256(Word256& theSum, const Word256& theTerm) {
    uint64_t carry = 0;
    for (size_t i = 0; i < theSum.size(); ++i) {
        const uint64_t term = theTerm[i] + carry;
        theSum[i] += term;
        carry = static_cast<uint64_t>(term < carry) | static_cast<uint64_t>(theSum[i] < term);
    }
}

void g34311_add_count(Word256& theSum, uint32_t theCount) {
    g34311_add256(theSum, {theCount, 0, 0, 0});
}

Word256 g34311_transform_a(const Word256& theY) {
    return {theY[1], theY[2], theY[3], theY[0] ^ theY[1]};
}

/// Seen as pairs of kBits-wide fields, the words trade the upper field of the first for the lower of the second.
template <int kBits>
void TradeFields(uint64_t& theFirst, uint64_t& theSecond) {
    constexpr uint64_t kLowerFields = UINT64_MAX / ((uint64_t{1} << kBits) + 1);
    const uint64_t difference = (theFirst >> kBits ^ theSecond) & kLowerFields;
    theFirst ^= difference << kBits;
    theSecond ^= difference;
}

/// P is a transposition: key word i is made of byte i of each of the four words.
[[gnu::always_inline]] inline GostKeyWords g34311_transform_p(Word256 theW) {
    TradeFields<8>(theW[0], theW[1]);
    TradeFields<8>(theW[2], theW[3]);
    TradeFields<16>(theW[0], theW[2]);
    TradeFields<16>(theW[1], theW[3]);
    GostKeyWords key;
#pragma GCC unroll 4
    for (size_t i = 0; i < theW.size(); ++i) {
        key[i] = static_cast<uint32_t>(theW[i]);
        key[i + 4] = static_cast<uint32_t>(theW[i] >> 32);
    }
    return key;
}

/// psi is a shift register of sixteen 16-bit cells, fed from cells 1, 2, 3, 4, 13 and 16. This gives the next four
/// cells at once: the first five taps are known for all four, and the last makes each depend on the one before.
[[gnu::always_inline]] inline uint64_t NextFourCells(const Word256& theY) {
    uint64_t cells = theY[0] ^ (theY[0] >> 16 | theY[1] << 48) ^ (theY[0] >> 32 | theY[1] << 32) ^
                     (theY[0] >> 48 | theY[1] << 16) ^ theY[3] ^ theY[3] >> 48;
    cells ^= cells << 16;
    return cells ^ cells << 32;
}

template <int kTimes>
[[gnu::always_inline]] inline Word256 g34311_psi(Word256 theY) {
#pragma GCC unroll 16
    for (int i = 0; i < kTimes / 4; ++i) theY = {theY[1], theY[2], theY[3], NextFourCells(theY)};
    for (int i = 0; i < kTimes % 4; ++i) {
        theY = {theY[0] >> 16 | theY[1] << 48, theY[1] >> 16 | theY[2] << 48, theY[2] >> 16 | theY[3] << 48,
                theY[3] >> 16 | NextFourCells(theY) << 48};
    }
    return theY;
}

Word256 g34311_mix(const Word256& theHash, const Word256& theBlock, const Word256& theEncrypted) {
    return g34311_psi<61>(g34311_xor(theHash, g34311_psi<1>(g34311_xor(theBlock, g34311_psi<12>(theEncrypted)))));
}

/// Encrypts the four quarters of H side by side, each under a key of its own, and mixes the result into H.
void g34311_step(G34311Ctx& theCtx, const Word256& theBlock) {
    Scratch<std::array<GostKeyWords, 4>> keys;
    Word256 u = theCtx.hash;
    Word256 v = theBlock;
#pragma GCC unroll 4
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i == 2) u = g34311_xor(u, kC3);  // C2 and C4 are zero.
        keys[i] = g34311_transform_p(g34311_xor(u, v));
        u = g34311_transform_a(u);
        v = g34311_transform_a(g34311_transform_a(v));
    }
    const auto keyOf = [&](size_t lane, size_t round) { return keys[lane][kEncryptionOrder[round]]; };
    const Lanes<4> encrypted = RunCycle(std::bit_cast<Lanes<4>>(theCtx.hash), keyOf, *theCtx.sbox);
    theCtx.hash = g34311_mix(theCtx.hash, theBlock, std::bit_cast<Word256>(encrypted));
}

/// Hashes one block, of which theSize bytes are message and the rest padding.
void ProcessBlock(G34311Ctx& theCtx, const Word256& theBlock, uint32_t theSize) {
    g34311_step(theCtx, theBlock);
    g34311_add_count(theCtx.length, 8 * theSize);
    g34311_add256(theCtx.sigma, theBlock);
}

void g34311_process_blocks(G34311Ctx& theCtx, pel::ByteView theBlocks) {
    for (size_t i = 0; i < theBlocks.size() / kGostHashSize; ++i) {
        ProcessBlock(theCtx, LoadWords<Word256>(theBlocks, i), kGostHashSize);
    }
}

}  // namespace

G34311Ctx& g34311_init(G34311Ctx& theCtx, pel::ByteView theStartVector, const KExt& theKExt) {
    theCtx = {.buffer = {}, .hash = LoadWords<Word256>(theStartVector), .length = {}, .sigma = {}, .sbox = &theKExt};
    return theCtx;
}

void g34311_update(G34311Ctx& theCtx, pel::ByteView theData) {
    if (theData.data() == nullptr) return;
    theCtx.buffer.Feed(theData, [&](pel::ByteView blocks) { g34311_process_blocks(theCtx, blocks); });
}

uint8_t* g34311_final(G34311Ctx& theCtx, pel::MutableByteView theDigest) {
    if (theCtx.buffer.count > 0) ProcessBlock(theCtx, LoadWords<Word256>(theCtx.buffer.Pad()), theCtx.buffer.count);
    g34311_step(theCtx, theCtx.length);
    g34311_step(theCtx, theCtx.sigma);
    StoreWords(theCtx.hash, theDigest);
    return theDigest.data();
}

}  // namespace orb
