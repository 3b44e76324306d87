// What a test may ask of the reader driver, through SCardControl on a connection to its reader.
#pragma once

#include <cstdint>

namespace sim::driver {

/// SCARD_CTL_CODE(0x5101). Its input is one byte: 0 pulls the token, anything else puts it back. pcscd notices at its
/// next look at the reader.
inline constexpr uint32_t kSetPresence = 0x42000000 + 0x5101;

}  // namespace sim::driver
