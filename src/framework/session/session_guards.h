// The scopes that the Library opens around a call on a session.
#pragma once

#include "framework/session/session_frame.h"

namespace ulpk {

/// Marks a session as busy for the calling thread: a call from another thread meanwhile answers CKR_FUNCTION_FAILED.
/// A logout, close or removal on another thread leaves its operations alone, and the guard's end catches up on it.
class SessionFrame::SessionThreadGuard {
public:
    explicit SessionThreadGuard(SessionFrame& theSession);
    SessionThreadGuard(const SessionThreadGuard&) = delete;
    SessionThreadGuard& operator=(const SessionThreadGuard&) = delete;
    ~SessionThreadGuard();

private:
    void Leave() noexcept;

    SessionFrame& session_;
};

/// Finds a session for those that know only its handle.
class SessionFrame::SessionThreadGuardHelper {
public:
    virtual ~SessionThreadGuardHelper() = default;
    virtual SessionPtr FindSession(CK_SESSION_HANDLE theHandle) const = 0;
};

/// Destroys the objects that a call has made, unless the call gets as far as Commit.
class ObjectCreationGuard {
public:
    explicit ObjectCreationGuard(SessionFrame& theSession) : session_(theSession) { session_.CommitNewObjects(); }
    ObjectCreationGuard(const ObjectCreationGuard&) = delete;
    ObjectCreationGuard& operator=(const ObjectCreationGuard&) = delete;
    ~ObjectCreationGuard() {
        if (!isDone_) session_.RollbackNewObjects();
    }

    void Commit() {
        session_.CommitNewObjects();
        isDone_ = true;
    }

private:
    SessionFrame& session_;
    bool isDone_ = false;
};

}  // namespace ulpk
