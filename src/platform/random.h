// The system's source of cryptographic random bytes.
#pragma once

#include <cstdint>

namespace platform {

enum class RandomResult { kFilled, kNoProvider, kProviderFailed };

[[nodiscard]] RandomResult FillRandom(uint8_t* theOutput, uint32_t theCount);

}  // namespace platform
