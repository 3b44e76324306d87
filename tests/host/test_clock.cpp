// Linked in place of the platform's clock.
#include "tests/host/test_clock.h"

#include <atomic>
#include <thread>

#include "platform/clock.h"

namespace {

// Atomic because the test and a sleeping module thread can both advance it.
std::atomic<int64_t> g_milliseconds = 0;
std::function<void()> g_onSleep;

}  // namespace

void test::AdvanceClock(std::chrono::milliseconds theDuration) {
    g_milliseconds += theDuration.count();
}

void test::OnSleep(std::function<void()> theAction) {
    g_onSleep = std::move(theAction);
}

std::chrono::steady_clock::time_point platform::Now() {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(g_milliseconds));
}

void platform::Sleep(std::chrono::milliseconds theDuration) {
    // Time moves before the action runs, so the action already sees the end of the sleep.
    test::AdvanceClock(theDuration);
    if (g_onSleep) g_onSleep();
    // Lets other threads run, since nothing here really waits.
    std::this_thread::yield();
}
