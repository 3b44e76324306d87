// The token's random generator.
#pragma once

#include "sim/bytes.h"

namespace sim {

Bytes RandomBytes(size_t theCount);

}  // namespace sim
