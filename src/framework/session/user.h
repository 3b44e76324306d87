// The host application, as the owner of all open sessions.
#pragma once

#include <functional>

#include "framework/handle_table.h"
#include "framework/session/session_frame.h"

namespace ulpk {

class UserFrame {
public:
    using SessionPredicate = std::function<bool(const SessionPtr&)>;

    UserFrame() = default;
    UserFrame(const UserFrame&) = delete;
    UserFrame& operator=(const UserFrame&) = delete;
    virtual ~UserFrame() = default;

    virtual CK_SESSION_HANDLE AddSession(const SessionPtr& theSession) = 0;
    /// Only takes the session out of the table; closing it is the slot's business.
    virtual bool RemoveSession(CK_SESSION_HANDLE theHandle) = 0;
    virtual bool RemoveAllSessions() = 0;
    virtual size_t GetSessionCount() const = 0;
    virtual SessionPtr FindSession(CK_SESSION_HANDLE theHandle) const = 0;
    /// The session of a call, or the refusal that PKCS#11 has for it.
    virtual SessionPtr GetSession(CK_SESSION_HANDLE theHandle, bool theNeedsReadWrite) const = 0;
    /// What every call answers on a session that is unknown, closed, or has lost its token or slot (which closes it
    /// soon after): CKR_SESSION_HANDLE_INVALID, as PKCS#11 2.30 has it for a session that has ended.
    static void RequireOpen(const SessionFrame* theSession);
    virtual bool ForEachSession(const SessionPredicate& thePredicate) const = 0;
};

class User final : public UserFrame {
public:
    CK_SESSION_HANDLE AddSession(const SessionPtr& theSession) override;
    bool RemoveSession(CK_SESSION_HANDLE theHandle) override { return sessions_.Remove(theHandle) != nullptr; }
    bool RemoveAllSessions() override;
    size_t GetSessionCount() const override { return sessions_.Count(); }
    SessionPtr FindSession(CK_SESSION_HANDLE theHandle) const override { return sessions_.Find(theHandle); }
    SessionPtr GetSession(CK_SESSION_HANDLE theHandle, bool theNeedsReadWrite) const override;
    bool ForEachSession(const SessionPredicate& thePredicate) const override;
    HandleCounter& SessionHandles() { return sessions_.GetCounter(); }

private:
    HandleTable<SessionFrame> sessions_;
};

}  // namespace ulpk
