// How long an answer of the token is believed before the token is asked again.
#pragma once

#include <atomic>

#include "platform/clock.h"

namespace orb {

/// May be read without a lock.
class Freshness {
public:
    explicit Freshness(std::chrono::seconds theLifetime) : lifetime_(theLifetime) {}

    bool IsFresh() const { return platform::Now() <= expiry_.load(); }
    void Stamp() { expiry_ = platform::Now() + lifetime_; }
    void Clear() { expiry_ = Time::min(); }

private:
    using Time = std::chrono::steady_clock::time_point;

    std::chrono::seconds lifetime_;
    std::atomic<Time> expiry_ = Time::min();
};

}  // namespace orb
