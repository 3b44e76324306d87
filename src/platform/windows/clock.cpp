// The monotonic clock and the pause. Nothing else belongs here: test programs replace this file whole.
#include "platform/clock.h"

#include <windows.h>

namespace platform {

std::chrono::steady_clock::time_point Now() {
    return std::chrono::steady_clock::now();
}

void Sleep(std::chrono::milliseconds theDuration) {
    ::Sleep(static_cast<DWORD>(theDuration.count()));
}

}  // namespace platform
