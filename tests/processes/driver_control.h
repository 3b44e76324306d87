// Orders for the reader driver behind the private pcscd, given over a connection of their own.
#pragma once

#include <cstdint>

#include "sim/status.h"

namespace test {

/// The next command of that kind gets the status from the token, which never sees it. Answers the service's code.
uint32_t RefuseNextCommand(uint8_t theCommand, sim::Status theStatus);

/// Pulls the token, or puts it back, and returns once pcscd has noticed. Answers the service's code.
uint32_t SetTokenPresent(bool theIsPresent);

}  // namespace test
