// Texts on Windows.
#include "platform/text.h"

#include <windows.h>

#include <climits>
#include <memory>

namespace platform {

// Fetches system messages and converts wide text to the ANSI code page, both through Windows calls
// that report failure by a zero length.
std::string GetSystemErrorText(uint32_t theCode) {
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
    char* text = nullptr;
    const DWORD length = FormatMessageA(kFlags, nullptr, theCode, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0) return {};
    // The system allocated this buffer, so LocalFree must release it, also when building the
    // string throws.
    const std::unique_ptr<char, decltype(&LocalFree)> owner(text, &LocalFree);
    return {text, length};
}

std::optional<std::string> ToNarrowText(std::wstring_view theText, uint32_t& theError) {
    theError = 0;
    if (theText.empty()) return std::string();
    // The call takes the length as an int. theError stays 0 here because no system call has
    // failed.
    if (theText.size() > INT_MAX) return std::nullopt;

    const auto convert = [&](char* output, int capacity) {
        return WideCharToMultiByte(CP_ACP, 0, theText.data(), static_cast<int>(theText.size()), output, capacity,
                                   nullptr, nullptr);
    };
    // The first call only measures. The length is passed explicitly, so no terminating null is
    // counted.
    if (const int size = convert(nullptr, 0); size > 0) {
        std::string narrow(static_cast<size_t>(size), '\0');
        if (convert(narrow.data(), size) == size) return narrow;
    }
    theError = GetLastError();
    return std::nullopt;
}

}  // namespace platform
