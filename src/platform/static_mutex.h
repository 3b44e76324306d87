// A mutex that may be a global: it needs no constructor or destructor to run, which MinGW's std::mutex does.
#pragma once

#include <array>
#include <cstddef>

namespace platform {

/// Not recursive. Works with std::lock_guard.
class StaticMutex {
public:
    constexpr StaticMutex() = default;
    StaticMutex(const StaticMutex&) = delete;
    StaticMutex& operator=(const StaticMutex&) = delete;

    void lock();
    void unlock();

private:
    // Room for the system's lock, whose unlocked state is all zeros.
    alignas(void*) std::array<std::byte, 48> native_{};
};

}  // namespace platform
