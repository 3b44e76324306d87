// Texts that come from the system, and the system's narrow encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The system's own message for a Windows error number; empty when it has none.
std::string GetSystemErrorText(uint32_t theCode);

/// Converts to the default code page (UTF-8 on Linux). On failure theError is the system's number, or 0.
std::optional<std::string> ToNarrowText(std::wstring_view theText, uint32_t& theError);

}  // namespace platform
