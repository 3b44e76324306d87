// Keeping a reset from another thread away from a running call.
#include "framework/session/session_guards.h"

#include "framework/best_effort.h"

namespace ulpk {

// The call is counted before the flag is read, and a reset raises the flag before it reads the count, so at least one
// of the two sees the other. That keeps the lock off the path of an ordinary call.
SessionFrame::SessionThreadGuard::SessionThreadGuard(SessionFrame& theSession) : session_(theSession) {
    ++session_.runningCalls_;
    try {
        if (session_.isResetPending_) session_.SettleReset(1);
    } catch (...) {
        --session_.runningCalls_;
        throw;
    }
}

SessionFrame::SessionThreadGuard::~SessionThreadGuard() {
    --session_.runningCalls_;
    if (session_.isResetPending_) BestEffort([this] { session_.SettleReset(0); });
}

}  // namespace ulpk
