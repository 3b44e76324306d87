// The text of a failing status.
#include "support/mowa/exception.h"

#include <array>
#include <cstdio>

#include "platform/threading.h"

namespace mowa {

// Formats the message once, so that what() only hands it out: status 720005 gives 0xafc85 with OS
// error 0x5, and status 0 gives 0x0 for both.
Exception::Exception(uint32_t theStatus) : status_(theStatus) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "APR exception 0x%x (OS error: 0x%x)", theStatus, ToOsError(theStatus));
    message_ = text.data();
}

uint32_t Exception::ToOsError(uint32_t theStatus) {
    return theStatus == 0 ? 0 : theStatus - platform::kStatusSystemBase;
}

}  // namespace mowa
