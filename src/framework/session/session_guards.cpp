// Keeping a reset from another thread away from a running call.
#include "framework/session/session_guards.h"

#include "framework/best_effort.h"

namespace ulpk {

// A second thread would race the first through the session's operations, and so is refused. It may not wait: it may
// hold the storage's lock, which the first needs to finish. The mark is an atomic of its own, since the module's
// mutexes do nothing when the host has said that it uses one thread.
//
// The call is counted before the flag is read, and a reset raises the flag before it reads the count, so at least one
// of the two sees the other. That keeps the lock off the path of an ordinary call.
SessionFrame::SessionThreadGuard::SessionThreadGuard(SessionFrame& theSession) : session_(theSession) {
    std::thread::id owner;
    const std::thread::id self = std::this_thread::get_id();
    if (!session_.caller_.compare_exchange_strong(owner, self) && owner != self) throw Exception(CKR_FUNCTION_FAILED);
    ++session_.runningCalls_;
    try {
        if (session_.isResetPending_) session_.SettleReset(1);
    } catch (...) {
        Leave();
        throw;
    }
}

SessionFrame::SessionThreadGuard::~SessionThreadGuard() {
    Leave();
    if (session_.isResetPending_) BestEffort([this] { session_.SettleReset(0); });
}

/// The thread's calls on the session may nest; the last to end lets other threads in.
void SessionFrame::SessionThreadGuard::Leave() noexcept {
    if (--session_.runningCalls_ == 0) session_.caller_ = std::thread::id();
}

}  // namespace ulpk
