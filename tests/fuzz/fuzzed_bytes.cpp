#include "tests/fuzz/fuzzed_bytes.h"

#include <algorithm>

namespace fuzz {

uint8_t FuzzedBytes::TakeByte() {
    if (rest_.empty()) return 0;
    const uint8_t byte = rest_.front();
    rest_ = rest_.subspan(1);
    return byte;
}

uint16_t FuzzedBytes::TakeWord() {
    const uint16_t low = TakeByte();
    return static_cast<uint16_t>(low | TakeByte() << 8);
}

uint32_t FuzzedBytes::TakeNumber() {
    const uint32_t low = TakeWord();
    return low | static_cast<uint32_t>(TakeWord()) << 16;
}

Bytes FuzzedBytes::TakeBytes(size_t theCount) {
    const size_t count = std::min(theCount, rest_.size());
    Bytes bytes(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(count));
    rest_ = rest_.subspan(count);
    return bytes;
}

}  // namespace fuzz
