// Threads of a test that wait for each other. In place of std::latch, which loses wake-ups in the Windows build under
// Wine, and of a bare wait on a condition variable: each wait looks again every few milliseconds, so a lost wake-up
// costs a moment, and ends at a bound, so a fault of the module shows as a failure rather than a hang.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace test {

/// What some threads change and others wait for.
class Signal {
public:
    static constexpr std::chrono::seconds kBound{60};

    /// Runs the change under the lock, then wakes the waiters.
    template <class Change>
    void Update(Change theChange) {
        {
            const std::lock_guard lock(mutex_);
            theChange();
        }
        changed_.notify_all();
    }

    /// Until the condition, read under the lock, holds. False if the bound passed first.
    template <class Condition>
    [[nodiscard]] bool Await(Condition theCondition) {
        constexpr std::chrono::milliseconds kLookAgain{5};
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        std::unique_lock lock(mutex_);
        while (!theCondition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            changed_.wait_for(lock, kLookAgain);
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

/// Ends once it has been counted down as often as it was told.
class Meeting {
public:
    explicit Meeting(int theCount) : count_(theCount) {}

    void CountDown() {
        signal_.Update([this] { --count_; });
    }
    [[nodiscard]] bool Wait() {
        return signal_.Await([this] { return count_ <= 0; });
    }
    [[nodiscard]] bool ArriveAndWait() {
        CountDown();
        return Wait();
    }

private:
    Signal signal_;
    int count_;
};

}  // namespace test
