// The exported functions for slots, tokens and sessions.
#include "framework/entry/boundary.h"

using ulpk::Library;
using ulpk::entry::Call;
using ulpk::entry::CallUnlessUnloading;

// Passes the calls for slots, tokens, sessions, PINs and random data to the Library operations of
// the same names. Those that go through CallUnlessUnloading name first the answer to give once the
// module is being unloaded: CKR_OK for closing sessions, CKR_FUNCTION_FAILED for the rest.
// C_GetFunctionStatus and C_CancelFunction never reach the Library.
CK_RV C_GetSlotList(CK_BBOOL tokenPresent, CK_SLOT_ID_PTR pSlotList, CK_ULONG_PTR pulCount) {
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::GetSlotList, tokenPresent, pSlotList, pulCount);
}

// Like other calls it counts as under way until it returns, so while it waits for an event, the
// last C_Finalize waits for it.
CK_RV C_WaitForSlotEvent(CK_FLAGS flags, CK_SLOT_ID_PTR pSlot, CK_VOID_PTR pReserved) {
    return Call(&Library::WaitForSlotEvent, flags, pSlot, pReserved);
}

CK_RV C_GetSlotInfo(CK_SLOT_ID slotID, CK_SLOT_INFO_PTR pInfo) {
    return Call(&Library::GetSlotInfo, slotID, pInfo);
}

CK_RV C_GetTokenInfo(CK_SLOT_ID slotID, CK_TOKEN_INFO_PTR pInfo) {
    return Call(&Library::GetTokenInfo, slotID, pInfo);
}

CK_RV C_GetMechanismList(CK_SLOT_ID slotID, CK_MECHANISM_TYPE_PTR pMechanismList, CK_ULONG_PTR pulCount) {
    return Call(&Library::GetMechanismList, slotID, pMechanismList, pulCount);
}

CK_RV C_GetMechanismInfo(CK_SLOT_ID slotID, CK_MECHANISM_TYPE type, CK_MECHANISM_INFO_PTR pInfo) {
    return Call(&Library::GetMechanismInfo, slotID, type, pInfo);
}

// pLabel has no length beside it because PKCS#11 fixes the label at 32 bytes, padded with blanks
// and not ended by a null.
CK_RV C_InitToken(CK_SLOT_ID slotID, CK_UTF8CHAR_PTR pPin, CK_ULONG ulPinLen, CK_UTF8CHAR_PTR pLabel) {
    return Call(&Library::InitToken, slotID, pPin, ulPinLen, pLabel);
}

CK_RV C_OpenSession(CK_SLOT_ID slotID, CK_FLAGS flags, CK_VOID_PTR pApplication, CK_NOTIFY Notify,
                    CK_SESSION_HANDLE_PTR phSession) {
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::OpenSession, slotID, flags, pApplication, Notify,
                               phSession);
}

// A host that closes its sessions while the module is being unloaded is told that it worked, as
// C_Finalize tells it too.
CK_RV C_CloseSession(CK_SESSION_HANDLE hSession) {
    return CallUnlessUnloading(CKR_OK, &Library::CloseSession, hSession);
}

CK_RV C_CloseAllSessions(CK_SLOT_ID slotID) {
    return CallUnlessUnloading(CKR_OK, &Library::CloseAllSessions, slotID);
}

CK_RV C_GetSessionInfo(CK_SESSION_HANDLE hSession, CK_SESSION_INFO_PTR pInfo) {
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::GetSessionInfo, hSession, pInfo);
}

// During unloading this must fail where C_CloseSession succeeds: CKR_OK would claim a login that
// never took place.
CK_RV C_Login(CK_SESSION_HANDLE hSession, CK_USER_TYPE userType, CK_UTF8CHAR_PTR pPin, CK_ULONG ulPinLen) {
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::Login, hSession, userType, pPin, ulPinLen);
}

CK_RV C_Logout(CK_SESSION_HANDLE hSession) {
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::Logout, hSession);
}

CK_RV C_InitPIN(CK_SESSION_HANDLE hSession, CK_UTF8CHAR_PTR pPin, CK_ULONG ulPinLen) {
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::InitPIN, hSession, pPin, ulPinLen);
}

CK_RV C_SetPIN(CK_SESSION_HANDLE hSession, CK_UTF8CHAR_PTR pOldPin, CK_ULONG ulOldLen, CK_UTF8CHAR_PTR pNewPin,
               CK_ULONG ulNewLen) {
    // The old PIN and its length come before the new ones; the two pairs have the same types, so
    // an exchange would compile.
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::SetPIN, hSession, pOldPin, ulOldLen, pNewPin, ulNewLen);
}

CK_RV C_GetOperationState(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pOperationState, CK_ULONG_PTR pulOperationStateLen) {
    return Call(&Library::GetOperationState, hSession, pOperationState, pulOperationStateLen);
}

// The saved state holds no keys, so the host names them again by handle, encryption key first,
// with 0 for one that is not needed.
CK_RV C_SetOperationState(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pOperationState, CK_ULONG ulOperationStateLen,
                          CK_OBJECT_HANDLE hEncryptionKey, CK_OBJECT_HANDLE hAuthenticationKey) {
    return Call(&Library::SetOperationState, hSession, pOperationState, ulOperationStateLen, hEncryptionKey,
                hAuthenticationKey);
}

CK_RV C_SeedRandom(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pSeed, CK_ULONG ulSeedLen) {
    return Call(&Library::SeedRandom, hSession, pSeed, ulSeedLen);
}

CK_RV C_GenerateRandom(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pRandomData, CK_ULONG ulRandomLen) {
    return Call(&Library::GenerateRandom, hSession, pRandomData, ulRandomLen);
}

// Answers by itself, whether or not hSession names a session and whether or not the library is
// initialised.
CK_RV C_GetFunctionStatus(CK_SESSION_HANDLE) {
    return CKR_FUNCTION_NOT_SUPPORTED;
}

CK_RV C_CancelFunction(CK_SESSION_HANDLE) {
    return CKR_FUNCTION_NOT_SUPPORTED;
}
