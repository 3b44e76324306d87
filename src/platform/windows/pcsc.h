// The Windows smart-card service, whose answers are the ones that the module expects.
#pragma once

#include <windows.h>

#include <winscard.h>

namespace platform {

/// One more would ask the service to allocate the buffer.
inline constexpr DWORD kMaxAttributeCapacity = SCARD_AUTOALLOCATE - 1;

inline LONG TranslateAttributeResult(LONG theResult) {
    return theResult;
}

}  // namespace platform
