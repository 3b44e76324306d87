// The calls that open and close sessions, log in, set PINs and draw random bytes.
#include "framework/library/library.h"
#include "framework/library/session_call.h"

namespace ulpk {
namespace {

/// A login ends with the token's last session.
void LogOutIfUnused(Slot& theSlot) {
    const TokenPtr token = theSlot.GetTokenPtr();
    if (token && token->GetSessionCount() == 0 && token->IsLoginRecorded()) BestEffort([&] { token->Logout(); });
    theSlot.RetryDeferredDestructions();
}

}  // namespace

CK_RV Library::OpenSession(CK_SLOT_ID theSlot, CK_FLAGS theFlags, CK_VOID_PTR theApplication, CK_NOTIFY theNotify,
                           CK_SESSION_HANDLE_PTR theSession) {
    RequireArguments(theSession);
    if ((theFlags & CKF_SERIAL_SESSION) == 0) return CKR_SESSION_PARALLEL_NOT_SUPPORTED;
    const SlotPtr slot = RequireSlotFactory().GetSlot(theSlot);
    const LossCheck call(slot);
    *theSession = slot->OpenSession((theFlags & CKF_RW_SESSION) != 0, theApplication, theNotify);
    return CKR_OK;
}

// Closing asks nothing of the token: the sessions of one that has gone must end as well.
CK_RV Library::CloseSession(CK_SESSION_HANDLE theSession) {
    const SessionPtr session = GetUser().GetSession(theSession, false);
    const SlotPtr slot = GetSessionSlot(*session);
    const qor::Guard noNewSessions(slot->GetMutex());
    slot->CloseSession(*session);
    LogOutIfUnused(*slot);
    return CKR_OK;
}

CK_RV Library::CloseAllSessions(CK_SLOT_ID theSlot) {
    RefreshSlotsIfNone();
    const SlotPtr slot = RequireSlotFactory().LookupSlot(theSlot);
    if (!slot) return CKR_SLOT_ID_INVALID;
    const qor::Guard noNewSessions(slot->GetMutex());
    slot->CloseAllSessions();
    LogOutIfUnused(*slot);
    return CKR_OK;
}

CK_RV Library::GetSessionInfo(CK_SESSION_HANDLE theSession, CK_SESSION_INFO_PTR theInfo) {
    RequireArguments(theInfo);
    GetUser().GetSession(theSession, false)->GetSessionInfo(*theInfo);
    return CKR_OK;
}

CK_RV Library::Login(CK_SESSION_HANDLE theSession, CK_USER_TYPE theUserType, CK_UTF8CHAR_PTR thePin,
                     CK_ULONG thePinLength) {
    RequireArguments(thePin);
    const SessionCall call(*this, theSession);
    // Sessions neither open nor close meanwhile: a login must not outlive the last of them.
    const qor::Guard guard(call.GetSlot().GetMutex());
    UserFrame::RequireOpen(&call.GetSession());

    const bool isContextSpecific = theUserType == CKU_CONTEXT_SPECIFIC;
    if (isContextSpecific && !call->NeedsContextLogin()) return CKR_OPERATION_NOT_INITIALIZED;
    const pel::ByteView pin = call.CheckPin(thePin, thePinLength);
    if (!call.GetToken().IsPinLengthValid(pin)) return CKR_PIN_INCORRECT;

    if (isContextSpecific) {
        call.GetToken().LoginContextSpecific(pin);
        call->SetContextLoginDone();
    } else {
        call.GetToken().Login(theUserType, pin);
        call.RetryDeferredDestructions();
    }
    return CKR_OK;
}

CK_RV Library::Logout(CK_SESSION_HANDLE theSession) {
    const SessionCall call(*this, theSession);
    if (!call.GetToken().IsLoggedIn()) return CKR_USER_NOT_LOGGED_IN;
    call.GetToken().Logout();
    call.RetryDeferredDestructions();
    call.Commit();
    return CKR_OK;
}

CK_RV Library::InitPIN(CK_SESSION_HANDLE theSession, CK_UTF8CHAR_PTR thePin, CK_ULONG thePinLength) {
    RequireArguments(thePin, thePinLength);
    const SessionCall call(*this, theSession, SessionCall::Access::kReadWrite);
    const pel::ByteView pin = call.CheckPin(thePin, thePinLength);
    call.RetryDeferredDestructions();
    call.GetToken().InitPin(pin);
    call.Commit();
    return CKR_OK;
}

CK_RV Library::SetPIN(CK_SESSION_HANDLE theSession, CK_UTF8CHAR_PTR theOldPin, CK_ULONG theOldPinLength,
                      CK_UTF8CHAR_PTR theNewPin, CK_ULONG theNewPinLength) {
    RequireArguments(theOldPin, theOldPinLength, theNewPin, theNewPinLength);
    const SessionCall call(*this, theSession, SessionCall::Access::kReadWrite);
    call.GetToken().ChangePin(call.CheckPin(theOldPin, theOldPinLength), call.CheckPin(theNewPin, theNewPinLength));
    call.Commit();
    return CKR_OK;
}

CK_RV Library::GetOperationState(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    RequireArguments(theOutputLength);
    const SessionCall call(*this, theSession);
    call->GetOperationState(Output(theOutput, *theOutputLength));
    call.RetryDeferredDestructions();
    call.Commit();
    return CKR_OK;
}

CK_RV Library::SetOperationState(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theState, CK_ULONG theStateLength,
                                 CK_OBJECT_HANDLE theEncryptionKey, CK_OBJECT_HANDLE theAuthenticationKey) {
    RequireArguments(theState, theStateLength);
    const SessionCall call(*this, theSession);
    call->SetOperationState({theState, theStateLength}, theEncryptionKey, theAuthenticationKey);
    call.RetryDeferredDestructions();
    call.Commit();
    return CKR_OK;
}

CK_RV Library::SeedRandom(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theSeed, CK_ULONG theSeedLength) {
    RequireArguments(theSeed, theSeedLength);
    const SessionCall call(*this, theSession);
    call->SeedRandom({theSeed, theSeedLength});
    call.Commit();
    return CKR_OK;
}

CK_RV Library::GenerateRandom(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG theOutputLength) {
    RequireArguments(theOutput, theOutputLength);
    const SessionCall call(*this, theSession);
    call->GenerateRandom({theOutput, theOutputLength});
    call.Commit();
    return CKR_OK;
}

}  // namespace ulpk
