// The round cores of GOST 28147-89, under every mode and the hash. Internal to this folder.
//
// The rounds of one block are a chain of dependent table look-ups, which leaves most of a processor idle. So the core
// takes independent blocks ("lanes") through the rounds side by side wherever a mode has more than one.
#pragma once

#include <cassert>

#include "orbcrypt/g28147.h"
#include "orbcrypt/words.h"

namespace orb {

template <size_t N>
using Lanes = std::array<GostBlock, N>;

using GostKeyWords = std::array<uint32_t, 8>;

/// Which key word each round uses.
using KeyOrder = std::array<uint8_t, 32>;
inline constexpr KeyOrder kEncryptionOrder = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7,
                                              0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
inline constexpr KeyOrder kDecryptionOrder = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0,
                                              7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1, 0};

inline void ArrangeRoundKeys(GostRoundKeys& theRoundKeys, pel::ByteView theKey, const KeyOrder& theOrder) {
    assert(theKey.size() == kGostKeySize);
    for (size_t i = 0; i < theOrder.size(); ++i) theRoundKeys[i] = LoadWords<uint32_t>(theKey, theOrder[i]);
}

/// One round: adds the substituted and rotated sum to a half of the register.
[[gnu::always_inline]] inline void Round(uint32_t& theHalf, uint32_t theSum, const KExt& theKExt) {
    const auto& [t0, t1, t2, t3] = theKExt.tables;
    uint32_t outer = theHalf ^ t3[theSum & 255] ^ t0[theSum >> 24];
    asm("" : "+r"(outer));  // Keeps the compiler from stringing the two independent terms into one longer chain.
    uint32_t inner = t2[theSum >> 8 & 255] ^ t1[theSum >> 16 & 255];
    asm("" : "+r"(inner));
    theHalf = outer ^ inner;
}

/// Runs an even number of rounds, two at a time so that the halves never have to change places.
/// theKeyOf(lane, round) gives the round key.
template <size_t kRounds, size_t N, typename KeyOf>
[[gnu::always_inline]] inline void RunRounds(Lanes<N>& theLanes, KeyOf theKeyOf, const KExt& theKExt) {
    for (size_t round = 0; round < kRounds; round += 2) {
#pragma GCC unroll 8
        for (size_t i = 0; i < N; ++i) Round(theLanes[i].n2, theLanes[i].n1 + theKeyOf(i, round), theKExt);
#pragma GCC unroll 8
        for (size_t i = 0; i < N; ++i) Round(theLanes[i].n1, theLanes[i].n2 + theKeyOf(i, round + 1), theKExt);
    }
}

/// The 32-round cycle with a key for each lane. It encrypts or decrypts according to the order of the keys.
template <size_t N, typename KeyOf>
[[gnu::always_inline]] inline Lanes<N> RunCycle(Lanes<N> theLanes, KeyOf theKeyOf, const KExt& theKExt) {
    RunRounds<32>(theLanes, theKeyOf, theKExt);
#pragma GCC unroll 8
    for (GostBlock& block : theLanes) block = {block.n2, block.n1};  // The last round does not swap.
    return theLanes;
}

template <size_t N>
Lanes<N> g28147_rounds32(const Lanes<N>& theLanes, const GostRoundKeys& theKeys, const KExt& theKExt) {
    return RunCycle(
        theLanes, [&](size_t, size_t round) { return theKeys[round]; }, theKExt);
}

inline GostBlock g28147_rounds32(GostBlock theBlock, const GostRoundKeys& theKeys, const KExt& theKExt) {
    return g28147_rounds32(Lanes<1>{theBlock}, theKeys, theKExt)[0];
}

/// The cycle of the MAC.
inline GostBlock g28147_rounds16(GostBlock theBlock, const GostRoundKeys& theKeys, const KExt& theKExt) {
    Lanes<1> lane{theBlock};
    RunRounds<16>(
        lane, [&](size_t, size_t round) { return theKeys[round]; }, theKExt);
    return lane[0];
}

/// Calls theStep(lanes, firstBlock) until that many blocks are covered: eight at a time, then the rest one by one.
/// The lanes are the step's working space.
template <typename Step>
void ForEachBatch(size_t theBlockCount, Step theStep) {
    size_t block = 0;
    for (Scratch<Lanes<8>> lanes{}; theBlockCount - block >= lanes.size(); block += lanes.size()) {
        theStep(static_cast<Lanes<8>&>(lanes), block);
    }
    for (Scratch<Lanes<1>> lane{}; block < theBlockCount; ++block) theStep(static_cast<Lanes<1>&>(lane), block);
}

}  // namespace orb
