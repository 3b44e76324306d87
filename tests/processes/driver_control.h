// Orders for the reader driver behind the private pcscd, given over a connection of their own.
#pragma once

#include <cstdint>

namespace test {

/// Pulls the token, or puts it back, and returns once pcscd has noticed. Answers the service's code.
uint32_t SetTokenPresent(bool theIsPresent);

}  // namespace test
