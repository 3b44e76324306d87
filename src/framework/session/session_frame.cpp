// A session's state, its end, and the calls that go straight to the token.
#include "framework/session/session_frame.h"

#include <utility>

#include "framework/best_effort.h"

namespace ulpk {

// Answers for a session's state, passes random and operation-state calls to the token, and ends
// the session's work. The links to slot and token can run out, so each call takes a strong pointer
// for its own duration and handles a null one. Close and ResetOperations only raise flags under
// resetMutex_; SettleReset does the work, at once if no call is running, else when the running
// calls have ended.
SessionFrame::SessionFrame(const Token& theToken)
    : slot_(theToken.GetSlot()), allowsTwoOperations_(theToken.IsSessionFlagSet()) {}

// The derived part is already gone here and GetToken is pure virtual, so nothing that Close
// reaches may call it. SettleReset needs only the slot.
SessionFrame::~SessionFrame() {
    BestEffort([this] { Close(); });
}

TokenPtr SessionFrame::RequireToken() const {
    TokenPtr token = GetToken();
    Require(token != nullptr, CKR_SESSION_CLOSED);
    return token;
}

SlotPtr SessionFrame::RequireSlot() const {
    SlotPtr slot = GetSlot();
    Require(slot != nullptr, CKR_SESSION_CLOSED);
    return slot;
}

// A removed token answers false instead of throwing.
bool SessionFrame::IsLoggedIn() const {
    const TokenPtr token = GetToken();
    return token && token->IsUserLoggedIn();
}

CK_STATE SessionFrame::GetState() const {
    const TokenPtr token = RequireToken();
    if (IsReadOnly()) return token->IsUserLoggedIn() ? CKS_RO_USER_FUNCTIONS : CKS_RO_PUBLIC_SESSION;
    if (token->IsSOLoggedIn()) return CKS_RW_SO_FUNCTIONS;
    return token->IsUserLoggedIn() ? CKS_RW_USER_FUNCTIONS : CKS_RW_PUBLIC_SESSION;
}

void SessionFrame::GetSessionInfo(CK_SESSION_INFO& theInfo) const {
    // Cleared before the checks, so a failed call leaves zeros and no old values.
    theInfo = {};
    const TokenPtr token = GetToken();
    const SlotPtr slot = GetSlot();
    Require(token && slot, CKR_SESSION_HANDLE_INVALID);
    slot->CheckSessionToken(*token);
    const CK_FLAGS flags = IsReadOnly() ? CKF_SERIAL_SESSION : CKF_SERIAL_SESSION | CKF_RW_SESSION;
    theInfo = {GetSlotId(), GetState(), flags, token->GetStorageValue()};
}

void SessionFrame::Close() {
    {
        const qor::Guard guard(*resetMutex_);
        isClosed_ = true;
        isResetPending_ = true;
    }
    SettleReset(0);
}

void SessionFrame::ResetOperations() {
    {
        const qor::Guard guard(*resetMutex_);
        isResetPending_ = true;
    }
    SettleReset(0);
}

/// Carries out a pending reset, unless a call other than the caller's own is running.
void SessionFrame::SettleReset(uint32_t theOwnCalls) {
    std::set<CK_OBJECT_HANDLE> orphans;
    {
        // Declared before the guard, so the old operations swapped into it are destroyed after the
        // mutex is released.
        Work ended(allowsTwoOperations_);
        const qor::Guard guard(*resetMutex_);
        // Close passes 0: if one call is running, 1 differs from 0 and the flag stays raised for
        // that call's guard. A guard at its start passes 1 for itself, so it goes ahead only when
        // no other call is counted.
        if (!isResetPending_ || runningCalls_ != theOwnCalls) return;
        std::swap(ended, work_);
        // A plain reset keeps the session's objects; only closing takes them.
        if (isClosed_) orphans.swap(sessionObjects_);
        isResetPending_ = false;
    }
    // The handles are already out of the set and the mutex is free, so the slot is not called
    // under the lock. If the slot is gone, there is nothing to call.
    if (const SlotPtr slot = GetSlot()) {
        for (const CK_OBJECT_HANDLE handle : orphans) slot->DestroyObject(handle, false);
    }
}

void SessionFrame::GetOperationState(Output theState) {
    const TokenPtr token = RequireToken();
    Require(work_.operations.IsAnyActive(), CKR_OPERATION_NOT_INITIALIZED);
    Require(token->IsOperationStateSaveable(), CKR_STATE_UNSAVEABLE);
    Require(token->GetOperationState(theState), CKR_BUFFER_TOO_SMALL);
}

// The two key handles are accepted but not used.
void SessionFrame::SetOperationState(pel::ByteView theState, CK_OBJECT_HANDLE, CK_OBJECT_HANDLE) {
    const TokenPtr token = RequireToken();
    Require(token->IsOperationStateSaveable(), CKR_STATE_UNSAVEABLE);
    token->SetOperationState(theState);
}

void SessionFrame::SeedRandom(pel::ByteView theSeed) const {
    RequireSlot()->CheckPinArgument(theSeed);
    RequireToken()->SeedRandom(theSeed);
}

void SessionFrame::GenerateRandom(pel::MutableByteView theOutput) const {
    RequireToken()->GenerateRandom(theOutput);
}

}  // namespace ulpk
