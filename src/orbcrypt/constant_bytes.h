// Byte strings put together by the compiler, so that the constant records need no initialiser at load time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace orb {

/// The bytes of a literal of lower-case hexadecimal digits.
template <size_t N>
consteval std::array<uint8_t, N / 2> HexBytes(const char (&theText)[N]) {
    static_assert(N % 2 == 1, "two digits to a byte");
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::array<uint8_t, N / 2> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(kDigits.find(theText[2 * i]) << 4 | kDigits.find(theText[2 * i + 1]));
    }
    return bytes;
}

template <size_t N, size_t M>
consteval std::array<uint8_t, N + M> JoinBytes(const std::array<uint8_t, N>& theHead,
                                               const std::array<uint8_t, M>& theTail) {
    std::array<uint8_t, N + M> bytes{};
    std::ranges::copy(theTail, std::ranges::copy(theHead, bytes.begin()).out);
    return bytes;
}

}  // namespace orb
