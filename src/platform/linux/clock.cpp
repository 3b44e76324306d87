// The monotonic clock and the pause. Nothing else belongs here: test programs replace this file whole.
#include "platform/clock.h"

#include <thread>

namespace platform {

std::chrono::steady_clock::time_point Now() {
    return std::chrono::steady_clock::now();
}

void Sleep(std::chrono::milliseconds theDuration) {
    std::this_thread::sleep_for(theDuration);
}

}  // namespace platform
