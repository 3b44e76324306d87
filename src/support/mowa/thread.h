// A thread of the runtime, which runs once.
#pragma once

#include <atomic>

#include "support/mowa/pool.h"

namespace mowa {

/// The destructor neither stops Run nor waits for it: the owner keeps the object until it has finished.
class Thread {
public:
    explicit Thread(Pool& thePool) : pool_(thePool.shared_from_this()) {}
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    virtual ~Thread();

    /// Throws mowa::Exception when it has been started before or asked to stop.
    virtual void Start();

    /// Asks Run to return.
    void RequestStop() { stopRequested_ = true; }
    bool IsStopRequested() const { return stopRequested_; }
    bool IsFinished() const { return state_ == State::kFinished; }

protected:
    /// The thread's body; returns its exit status.
    virtual uint32_t Run() = 0;

private:
    enum class State { kNew, kStarted, kFinished };

    static uint32_t Enter(void* theThread) noexcept;

    std::shared_ptr<Pool> pool_;
    platform::NativeThread* thread_ = nullptr;
    platform::ThreadEntry entry_{&Enter, this};
    std::atomic<State> state_ = State::kNew;
    std::atomic<bool> stopRequested_ = false;
};

}  // namespace mowa
