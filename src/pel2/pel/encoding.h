// Bytes to and from text.
#pragma once

#include <string>
#include <string_view>

#include "pel2/pel/buffer.h"

namespace pel {

inline constexpr uint8_t kBase64Pad = 65;
inline constexpr uint8_t kBase64Invalid = 255;

// Both decoders only count when the output is null. Otherwise theSize comes in as its capacity.
// On success theSize is the number of bytes decoded.

/// Pairs of digits, with white space allowed between the pairs.
uint32_t DecodeHex(const char* theText, size_t& theSize, uint8_t* theOutput);
/// An unfinished last group of four is dropped, and a padded group need not be the last.
uint32_t DecodeBase64(const char* theText, size_t theLength, size_t& theSize, uint8_t* theOutput);
/// 0 to 63, kBase64Pad or kBase64Invalid.
uint8_t Base64CharValue(char theCharacter);

/// Upper-case digits. A blank follows each group and the separator each line; a count of 0 means none.
std::string BufferToHexString(ByteView theBytes, size_t theGroupSize = 0, size_t theGroupsPerLine = 0,
                              std::string_view theSeparator = {});

/// Converts to the system's default code page.
uint32_t WideToMultiByte(const wchar_t* theText, std::string& theResult);

inline size_t StringLength(const char* theText) {
    return std::string_view(theText).size();
}

}  // namespace pel
