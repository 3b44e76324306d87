// Random bytes from the system. libgcrypt's generator is left alone: it is slow to start, and may be the host's too.
#include "sim/crypto/entropy.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace sim {

Bytes RandomBytes(size_t theCount) {
    std::random_device device;
    Bytes bytes(theCount);
    for (size_t done = 0; done < theCount; done += sizeof(uint32_t)) {
        const uint32_t word = device();
        std::memcpy(&bytes[done], &word, std::min(sizeof word, theCount - done));
    }
    return bytes;
}

}  // namespace sim
