// What a simulated token is given at the factory.
#pragma once

#include <cstdint>

namespace sim {

/// The module decides by the version what it asks of a token; the simulated one can do everything whatever it reports.
struct TokenModel {
    uint8_t hardwareMajor = 4;
    uint8_t hardwareMinor = 15;
    /// Information tag 9: the length of the random value that commands 0x30 and 0x33 must carry.
    uint32_t randomValueLength = 32;
};

}  // namespace sim
