// pcsc-lite, and where it departs from the Windows service.
#pragma once

#include <winscard.h>

namespace platform {

/// pcsc-lite refuses a larger buffer, however short the attribute.
inline constexpr DWORD kMaxAttributeCapacity = MAX_BUFFER_SIZE;

/// An attribute that the reader lacks is ERROR_NOT_SUPPORTED on Windows. Any other code would drop the token.
inline LONG TranslateAttributeResult(LONG theResult) {
    constexpr LONG kNotSupported = 50;
    return theResult == SCARD_E_UNSUPPORTED_FEATURE ? kNotSupported : theResult;
}

}  // namespace platform
