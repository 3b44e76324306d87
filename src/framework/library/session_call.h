// The prologue of every call that works on a session.
#pragma once

#include "framework/session/session_guards.h"

namespace ulpk {

class Library;

/// Checks the initialisation, the session, its slot and the presence of its token, in that order, and keeps all
/// three alive for the length of the call. A call that finds the token gone ends the slot's sessions.
class SessionCall {
public:
    enum class Access { kAny, kReadWrite };

    SessionCall(const Library& theLibrary, CK_SESSION_HANDLE theHandle, Access theAccess = Access::kAny);

    SessionFrame* operator->() const { return session_.get(); }
    SessionFrame& GetSession() const { return *session_; }
    Slot& GetSlot() const { return *slot_; }
    Token& GetToken() const { return *token_; }

    void RetryDeferredDestructions() const { slot_->RetryDeferredDestructions(); }
    void Commit() const { token_->Commit(true); }

    /// A key that this session may use now.
    KeyPtr FindKey(CK_OBJECT_HANDLE theHandle, CK_RV theRefusalOfOtherObjects = CKR_KEY_HANDLE_INVALID) const;
    /// A PIN that the slot accepts as an argument.
    pel::ByteView CheckPin(const CK_UTF8CHAR* thePin, CK_ULONG theLength) const;

    /// Runs a body that makes objects. They reach the token's index if it succeeds, and are destroyed if not.
    template <class Body>
    auto Creating(Body theBody) const {
        ObjectCreationGuard guard(*session_);
        const auto handles = theBody();
        Commit();
        guard.Commit();
        return handles;
    }

private:
    SessionPtr session_;
    TokenPtr token_;
    SlotPtr slot_;
    LossCheck lossCheck_;
    SessionFrame::SessionThreadGuard guard_;
};

}  // namespace ulpk
