// The calendar time, without the buffer that localtime shares with the host.
#include "platform/clock.h"

namespace platform {

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return local;
}

}  // namespace platform
