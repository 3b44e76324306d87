// Logging in and out, and setting PINs.
#include <exception>

#include "framework/best_effort.h"
#include "token/slot.h"
#include "token/storage/storage_guards.h"
#include "token/token.h"

namespace orb {

using ulpk::Require;

/// A second login is not refused; the token checks the PIN again.
void Token::Login(CK_USER_TYPE theUserType, pel::ByteView thePin) {
    Require(thePin.size() >= GetMinPinLen(), CKR_PIN_INCORRECT, "PIN too short");
    Require(thePin.size() <= GetMaxPinLen(), CKR_PIN_INCORRECT, "PIN too long");
    const qor::Guard guard(GetMutex());
    switch (theUserType) {
        case CKU_SO: {
            Require(GetSessionCount() <= GetRwSessionCount(), CKR_SESSION_READ_ONLY_EXISTS);
            const bool wasUser = IsUserLoggedInRaw();
            storage_.LoginSoM(thePin);
            SetSOLoggedIn();
            // The user's login has ended, and so must the operations that still hold the user's keys.
            if (wasUser) ResetSessions();
            break;
        }
        case CKU_USER:
            Require(IsUserPinInitialized(), CKR_USER_PIN_NOT_INITIALIZED);
            storage_.LoginUserM(thePin);
            SetUserLoggedIn();
            break;
        case CKU_CONTEXT_SPECIFIC:
            throw ulpk::Exception(CKR_OPERATION_NOT_INITIALIZED);
        default:
            throw ulpk::Exception(CKR_USER_TYPE_INVALID);
    }
}

void Token::LoginContextSpecific(pel::ByteView thePin) {
    const qor::Guard guard(GetMutex());
    CheckPinLength(thePin);
    Require(IsUserPinInitialized(), CKR_USER_PIN_NOT_INITIALIZED);
    storage_.VerifyUserPassword(thePin);
}

/// The module's side of the login ends even when the token does not answer.
void Token::Logout() {
    const qor::Guard guard(GetMutex());
    const CK_RV result = ulpk::Attempt([this] { storage_.LogoutM(); });
    ClearLogin();
    privateListing_.Forget();
    ResetSessions();
    ulpk::RequireOk(result);
}

void Token::ChangePin(pel::ByteView theOldPin, pel::ByteView theNewPin) {
    const qor::Guard guard(GetMutex());
    Require(IsLoggedIn(), CKR_USER_NOT_LOGGED_IN);
    CheckPinLength(theOldPin);
    CheckPinLength(theNewPin);
    const TokenStorage::TransactionGuard transaction(storage_, "Token::ChangePin");
    storage_.ChangePin(IsSOLoggedIn(), theOldPin, theNewPin);
}

void Token::InitializeSO(pel::ByteView thePin, pel::ByteView theLabel) {
    const qor::Guard guard(GetMutex());
    CheckPinLength(thePin);
    {
        const TokenStorage::TransactionGuard transaction(storage_, "Token::InitializeSO");
        storage_.InitializeSO(thePin, theLabel);
    }
    DropObjects();
    // The change is on the token; what cannot be registered now, the slot's next look registers.
    ulpk::Attempt([this] { LoadMechanisms(); });
}

void Token::InitPin(pel::ByteView thePin) {
    const qor::Guard guard(GetMutex());
    CheckPinLength(thePin);
    Require(IsSOLoggedIn(), CKR_USER_NOT_LOGGED_IN);
    std::exception_ptr announcement;
    {
        const TokenStorage::TransactionGuard transaction(storage_, "Token::InitPin");
        storage_.InitPin(thePin);
        // The private objects are gone from the token now, so no handle and no listing may outlive this call.
        try {
            storage_.AnnounceUserPinSet(thePin);
        } catch (...) {
            announcement = std::current_exception();
        }
        RequireSlot()->RemoveAllObjects();
        ForgetListings();
    }
    ulpk::Attempt([this] { LoadMechanisms(); });
    if (announcement) std::rethrow_exception(announcement);
}

}  // namespace orb
