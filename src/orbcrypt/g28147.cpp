// The expansion of an S-box into the tables of the round function.
#include "orbcrypt/g28147.h"

#include <algorithm>
#include <bit>

namespace orb {

KExt* g28147_expand_sbox(KExt& theOutput, const UnpackedSBox& theSBox) {
    constexpr int kRoundRotation = 11;
    if (std::ranges::any_of(theSBox, [](uint8_t entry) { return entry >= 16; })) return nullptr;

    for (size_t table = 0; table < 4; ++table) {
        for (size_t byte = 0; byte < 256; ++byte) {
            const uint32_t high = theSBox[(byte >> 4) * 8 + 2 * table];
            const uint32_t low = theSBox[(byte & 15) * 8 + 2 * table + 1];
            theOutput.tables[table][byte] = std::rotl((high << 4 | low) << 8 * (3 - table), kRoundRotation);
        }
    }
    return &theOutput;
}

}  // namespace orb
