// Time. Now and Sleep have a source file to themselves, so a test program can link its own pair in their place.
#pragma once

#include <chrono>
#include <ctime>

namespace platform {

std::chrono::steady_clock::time_point Now();
void Sleep(std::chrono::milliseconds theDuration);

/// The calendar time in the local zone. Safe from any thread.
std::tm LocalTimeNow();

}  // namespace platform
