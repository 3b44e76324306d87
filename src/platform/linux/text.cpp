// Texts on Linux. The conversion is written out because the C library's depends on the host's locale.
#include "platform/text.h"

#include <array>

namespace platform {
namespace {

bool IsUnicodeScalar(uint32_t theCharacter) {
    return theCharacter < 0xD800 || (theCharacter > 0xDFFF && theCharacter <= 0x10FFFF);
}

// RFC 3629: a lead byte that tells the length, then six bits to each further byte.
void AppendUtf8(uint32_t theCharacter, std::string& theText) {
    constexpr std::array<uint8_t, 4> kLeadBits = {0x00, 0xC0, 0xE0, 0xF0};
    const size_t following = theCharacter < 0x80 ? 0 : theCharacter < 0x800 ? 1 : theCharacter < 0x10000 ? 2 : 3;
    theText += static_cast<char>(kLeadBits[following] | theCharacter >> (6 * following));
    for (size_t i = following; i-- > 0;) theText += static_cast<char>(0x80 | (theCharacter >> (6 * i) & 0x3F));
}

}  // namespace

// The codes are Windows numbers on both systems; strerror would give the text of some unrelated errno.
std::string GetSystemErrorText(uint32_t /*theCode*/) {
    return {};
}

std::optional<std::string> ToNarrowText(std::wstring_view theText, uint32_t& theError) {
    theError = 0;
    std::string narrow;
    for (const wchar_t character : theText) {
        if (!IsUnicodeScalar(static_cast<uint32_t>(character))) return std::nullopt;
        AppendUtf8(static_cast<uint32_t>(character), narrow);
    }
    return narrow;
}

}  // namespace platform
