// Comparing a GOST MAC with the one that a message should have.
#pragma once

#include "orbcrypt/g28147_hmac.h"
#include "orbcrypt/words.h"

namespace orb {

using GostMac = Scratch<std::array<uint8_t, kGostMacSize>>;

/// A MAC is one machine word, so comparing it as one takes the same time wherever the two differ.
inline bool MacEquals(const GostMac& theComputed, std::span<const uint8_t, kGostMacSize> theGiven) {
    static_assert(sizeof(uint32_t) == kGostMacSize);
    return LoadWords<uint32_t>(theComputed) == LoadWords<uint32_t>(theGiven);
}

}  // namespace orb
