// The session table.
#include "framework/session/user.h"

namespace ulpk {

CK_SESSION_HANDLE User::AddSession(const SessionPtr& theSession) {
    // The table picks the handle and hands it to the session through SetHandle, so that
    // Slot::CloseSession can later remove the session by its own handle.
    return sessions_.Add(theSession, &SessionFrame::SetHandle);
}

bool User::RemoveAllSessions() {
    return sessions_.RemoveIf([](const SessionPtr&, bool& remove) {
        remove = true;
        return true;
    });
}

void UserFrame::RequireOpen(const SessionFrame* theSession) {
    // Null is tested first, as FindSession gives null for an unknown handle.
    const bool isOpen =
        theSession != nullptr && !theSession->IsClosed() && theSession->GetToken() && theSession->GetSlot();
    Require(isOpen, CKR_SESSION_HANDLE_INVALID);
}

SessionPtr User::GetSession(CK_SESSION_HANDLE theHandle, bool theNeedsReadWrite) const {
    SessionPtr session = FindSession(theHandle);
    RequireOpen(session.get());
    // Must follow RequireOpen, which has ruled out a null session.
    Require(!theNeedsReadWrite || !session->IsReadOnly(), CKR_SESSION_READ_ONLY);
    return session;
}

bool User::ForEachSession(const SessionPredicate& thePredicate) const {
    // Passed by reference to avoid copying the std::function.
    return sessions_.ForEach(std::cref(thePredicate));
}

}  // namespace ulpk
