// The module's clock in a test program. It stands still until the test moves it, or the module sleeps.
#pragma once

#include <chrono>
#include <functional>

namespace test {

void AdvanceClock(std::chrono::milliseconds theDuration);
/// Runs on the sleeping thread, in place of each sleep. An empty function removes it.
void OnSleep(std::function<void()> theAction);

}  // namespace test
