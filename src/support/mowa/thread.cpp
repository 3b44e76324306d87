// Starting a thread, and its way in and out.
#include "support/mowa/thread.h"

namespace mowa {
namespace {

constexpr platform::Status kStatusNoThread = 20012;
constexpr uint32_t kExitAfterException = 1;

}  // namespace

Thread::~Thread() {
    if (thread_ == nullptr) return;
    // A finished thread still has a few steps to take in the pool, which may go right after this object.
    if (IsFinished()) {
        platform::JoinThread(thread_);
    } else {
        platform::DetachThread(thread_);
    }
}

void Thread::Start() {
    // Marked before the thread exists, or a short one could finish first and stay marked as started.
    State expected = State::kNew;
    if (stopRequested_ || !state_.compare_exchange_strong(expected, State::kStarted)) throw Exception(kStatusNoThread);

    const auto lock = Pool::LockPools();
    const platform::Status status = platform::StartThread(pool_->GetNative(), entry_, thread_);
    if (status != 0) state_ = State::kNew;
    ThrowIfFailed(status);
}

uint32_t Thread::Enter(void* theThread) noexcept {
    auto& thread = *static_cast<Thread*>(theThread);
    uint32_t exitStatus = 0;
    try {
        exitStatus = thread.Run();
    } catch (...) {
        exitStatus = kExitAfterException;  // Letting it out would end the host.
    }
    thread.state_ = State::kFinished;
    return exitStatus;
}

}  // namespace mowa
