// Logins, PINs and the initialisation of a token.
#include "framework/best_effort.h"
#include "pel2/pel/error_codes.h"
#include "token/storage/storage_guards.h"

namespace orb {

/// Random bytes drawn under the user's login are not for whoever comes after it.
void TokenStorage::SetDeviceLogged(bool theValue) {
    isDeviceLogged_ = theValue;
    deviceLoggedTime_.Stamp();
    if (!theValue) randomPool_.Free();
}

/// A "no" is never confirmed: only this module's own login can turn it into a "yes".
bool TokenStorage::IsDeviceLogged() {
    if (isDeviceLogged_ && !deviceLoggedTime_.IsFresh()) ReadDeviceLoggedM();
    return isDeviceLogged_;
}

void TokenStorage::ReadDeviceLoggedM() {
    const OperationGuard guard(*this);
    uint32_t state = 0;
    if (isSessionOpen_) {
        const uint32_t code = Send([&] { return device_->ReadDeviceLogged(session_, state); });
        if (code != pel::kErrorNoSuchLogonSession) CheckStatus(code);
    }
    SetDeviceLogged(isDeviceLogged_ && (state & kDeviceUserLogged) != 0);
}

void TokenStorage::LoginUserD(pel::ByteView thePin) {
    EnsureDevSessionD();
    Call([&] { return device_->LoginUser(session_, thePin); }, ReopenLostSession());
    SetDeviceLogged(true);
}

/// A user who logs in ends the security officer's login; a wrong PIN ends nothing.
void TokenStorage::LoginUserM(pel::ByteView thePin) {
    const OperationGuard guard(*this);
    CloseStaleSessions();
    LoginUserD(thePin);
    soPin_.Free();
}

void TokenStorage::LoginSoM(pel::ByteView thePin) {
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    Call([&] { return device_->LoginSo(thePin); }, ReopenLostSession());
    SetDeviceLogged(false);
    soPin_ = thePin;
}

void TokenStorage::LogoutD() {
    SetDeviceLogged(false);
    const uint32_t code = Send([this] { return device_->Logout(session_); });
    if (code != pel::kErrorNoSuchLogonSession) CheckStatus(code);
}

void TokenStorage::LogoutM() {
    const OperationGuard guard(*this);
    soPin_.Free();
    CloseStaleSessions();
    if (isDeviceLogged_) LogoutD();
}

void TokenStorage::VerifyUserPassword(pel::ByteView thePin) {
    const OperationGuard guard(*this);
    Call([&] { return device_->VerifyUserPassword(thePin); }, ReopenLostSession());
}

/// The token says how many bytes it wants; one length byte must be able to count them.
qor::SafeBuffer TokenStorage::MakeRandomValueD() {
    const uint32_t length = ReadInfoWordD(InfoTag::kRandomLength);
    ulpk::Require(length <= UINT8_MAX, CKR_DEVICE_ERROR);
    qor::SafeBuffer random(length);
    if (!random.empty()) owner_.GetEntropy(random);
    return random;
}

bool TokenStorage::IsSoPinD(pel::ByteView thePin) {
    return Send([&] { return device_->LoginSo(thePin); }, ReopenLostSession()) == pel::kSuccess;
}

bool TokenStorage::IsUserPinD(pel::ByteView thePin) {
    return Send([&] { return device_->VerifyUserPassword(thePin); }, ReopenLostSession()) == pel::kSuccess;
}

bool TokenStorage::IsPinChangedD(const std::function<bool(pel::ByteView)>& theIsPin, pel::ByteView theOldPin,
                                 pel::ByteView theNewPin) {
    if (theIsPin(theNewPin)) return true;
    theIsPin(theOldPin);
    return false;
}

// A PIN command is sent once: where its answer is lost, garbled or followed by a reset, what the token takes now tells
// whether it ran.

void TokenStorage::ChangePin(bool theOfSecurityOfficer, pel::ByteView theOldPin, pel::ByteView theNewPin) {
    if (theOfSecurityOfficer) {
        const auto isSoPin = [this](pel::ByteView pin) { return IsSoPinD(pin); };
        CheckStatusUnlessDone(SendOnce([&] { return device_->ChangePin(theOldPin, theNewPin); }),
                              [&] { return IsPinChangedD(isSoPin, theOldPin, theNewPin); });
        soPin_ = theNewPin;
    } else {
        const auto isUserPin = [this](pel::ByteView pin) { return IsUserPinD(pin); };
        const qor::SafeBuffer random = MakeRandomValueD();
        CheckStatusUnlessDone(SendOnce([&] { return device_->ChangePinExt(theOldPin, theNewPin, random); }),
                              [&] { return IsPinChangedD(isUserPin, theOldPin, theNewPin); });
    }
}

void TokenStorage::InitializeSO(pel::ByteView thePin, pel::ByteView theLabel) {
    soPin_.Free();
    CloseDevSessionD();
    CloseStaleSessions();
    const qor::SafeBuffer random = MakeRandomValueD();
    // An initialised token has no user PIN.
    CheckStatusUnlessDone(SendOnce([&] { return device_->InitializeSO(thePin, random, theLabel); }), [&] {
        ReadInfoRecordD();
        return !info_.userPinInitialized && std::ranges::equal(info_.label, theLabel) && IsSoPinD(thePin);
    });
    isDamaged_ = false;
    revision_ = 0;
    revisionTime_.Stamp();
    label_.clear();
    infoTime_.Clear();
}

/// The token erases the private area as it sets the PIN, and the private index with it, which only the user sees.
void TokenStorage::InitPin(pel::ByteView thePin) {
    ulpk::Require(!soPin_.empty(), CKR_USER_NOT_LOGGED_IN);
    CloseStaleSessions();
    CloseDevSessionD();
    CheckStatusUnlessDone(SendOnce([&] { return device_->InitPin(soPin_, thePin); }), [&] {
        LoginUserD(thePin);
        const bool isErased = !IsFileExistsD(kPrivateArea.index);
        LogoutD();
        return isErased;
    });
}

/// The token has taken the PIN whatever happens here, so an announcement that fails is tried once more, on a new
/// device session; if that one fails too, the first failure is the answer. The security officer stays logged in, the
/// user does not.
void TokenStorage::AnnounceUserPinSet(pel::ByteView thePin) {
    const auto announce = [&] {
        LoginUserD(thePin);
        IncrementRevisionD();
        LogoutD();
    };
    CK_RV result = ulpk::Attempt(announce);
    if (result != CKR_OK) {
        ulpk::BestEffort([this] { CloseDevSessionD(); });
        if (ulpk::Attempt(announce) == CKR_OK) result = CKR_OK;
    }
    infoTime_.Clear();
    ulpk::BestEffort([this] { CloseDevSessionD(); });
    ulpk::RequireOk(result);
}

}  // namespace orb
