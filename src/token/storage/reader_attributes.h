// The PC/SC reader attributes that the module reads, and the names by which it knows its own readers.
#pragma once

#include <cstdint>
#include <string_view>

#include "cryptoki/cryptoki.h"

namespace orb {

inline constexpr uint32_t kReaderVendorName = 0x10100;
inline constexpr uint32_t kReaderVersion = 0x10102;
inline constexpr uint32_t kReaderSerialNumber = 0x10103;
inline constexpr uint32_t kReaderFriendlyName = 0x7FFF0003;

inline constexpr std::string_view kFirstFamilyPrefix = "Ulvaris UlvarKey ";
inline constexpr std::string_view kSecondFamilyPrefix = "Ulvaris UlvarKeyDS ";

/// Readers and tokens alike give their version in the two top bytes of a word.
constexpr CK_VERSION UnpackVersion(uint32_t theWord) {
    return {static_cast<CK_BYTE>(theWord >> 24), static_cast<CK_BYTE>(theWord >> 16)};
}

}  // namespace orb
