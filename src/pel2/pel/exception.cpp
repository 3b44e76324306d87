// The texts of numbered failures.
#include "pel2/pel/exception.h"

#include <array>
#include <cstdio>

#include "pel2/pel/encoding.h"
#include "platform/text.h"

namespace pel {

const char* Exception::what() const noexcept {
    if (!wideMessage_.empty() && WideToMultiByte(wideMessage_.c_str(), message_) != kSuccess) return "";
    return message_.c_str();
}

std::string Exception::FormatMessageText(uint32_t theCode) {
    std::string text = platform::GetSystemErrorText(theCode);
    if (text.empty()) {
        std::array<char, 32> unknown{};
        std::snprintf(unknown.data(), unknown.size(), "Unknown error (0x%08x)", theCode);
        return unknown.data();
    }
    if (text.ends_with('\n')) text.pop_back();
    return text;
}

}  // namespace pel
