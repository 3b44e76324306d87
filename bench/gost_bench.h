// Our GOST 28147-89 beside libgcrypt's, and our GOST 34.311-95 beside Nettle's GOST R 34.11-94.
#pragma once

#include "bench/comparison.h"

namespace bench {

std::vector<Comparison> GostComparisons();

}  // namespace bench
