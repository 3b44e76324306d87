// The device-call loop, and the device session that most commands carry.
#include "token/storage/token_storage.h"

#include "framework/best_effort.h"
#include "pel2/pel/error_codes.h"
#include "token/storage/device_status.h"
#include "token/storage/storage_guards.h"

namespace orb {

TokenStorage::TokenStorage(Owner& theOwner, ReaderLocation theReader, qor::MutexIntf& theFactoryMutex)
    : owner_(theOwner), reader_(std::move(theReader)), staleSessions_(theFactoryMutex) {
    InitDevice();
}

TokenStorage::~TokenStorage() {
    ulpk::BestEffort([this] { CloseDevSessionD(); });
    UlmiraToken::Close();
}

uint32_t TokenStorage::Send(const Command& theCommand, const Remedy& theRemedy) {
    for (int repeat = 0; repeat <= kMaxRepeats; ++repeat) {
        const uint32_t code = theCommand();
        if (code == pel::kScardResetCard) {
            device_->Reconnect();
        } else if (code == pel::kSuccess || !theRemedy || !theRemedy(code)) {
            return code;
        }
    }
    // A token that gives the same answer for ever must not keep the host waiting.
    return pel::kErrorInternalError;
}

uint32_t TokenStorage::SendOnce(const Command& theCommand) {
    const uint32_t code = theCommand();
    if (code == pel::kScardResetCard) device_->Reconnect();
    return code;
}

/// Whatever the check meets, the command's own failure is what a caller hears of.
void TokenStorage::CheckStatusUnlessDone(uint32_t theCode, const std::function<bool()>& theIsDone) {
    if (theCode != pel::kSuccess && IsAnswerLost(theCode)) {
        bool isDone = false;
        ulpk::Attempt([&] { isDone = theIsDone(); });
        if (isDone) return;
    }
    CheckStatus(theCode);
}

/// A wrong PIN is the token's own answer, which the service passes on. A garbled answer may come after the token
/// did the work, so it tells no more than a lost one.
bool TokenStorage::IsAnswerLost(uint32_t theCode) {
    constexpr uint32_t kServiceFacility = 0x80100000;
    constexpr uint32_t kFacilityMask = 0xFFFF0000;
    if (theCode == pel::kErrorGenFailure || theCode == pel::kErrorBadCommand) return true;
    return (theCode & kFacilityMask) == kServiceFacility && theCode != pel::kScardInvalidChv;
}

void TokenStorage::CheckStatus(uint32_t theCode) {
    if (theCode == pel::kSuccess) return;
    if (theCode == pel::kErrorNoSuchLogonSession) LoseDevSession();
    ClearCacheTimes();
    // The next look at the slot finds out whether a token is there, and whichever it is, it starts afresh.
    if (MeansTokenGone(theCode)) isConnected_ = false;
    throw DeviceException(StatusToCkr(theCode));
}

TokenStorage::Remedy TokenStorage::ReopenLostSession() {
    return [this](uint32_t code) {
        if (code == pel::kErrorNoSuchLogonSession) OpenDevSessionD();
        return code == pel::kErrorNoSuchLogonSession;
    };
}

void TokenStorage::ClearCacheTimes() {
    presenceTime_.Clear();
    deviceLoggedTime_.Clear();
    revisionTime_.Clear();
    infoTime_.Clear();
}

void TokenStorage::RequireConnected() const {
    ulpk::Require(isConnected_, CKR_DEVICE_REMOVED);
}

void TokenStorage::RequireRecognized() const {
    // A presence check takes a busy storage as present, so a call may get here after a probe found no token.
    RequireConnected();
    ulpk::Require(isRecognized_, CKR_TOKEN_NOT_RECOGNIZED);
}

void TokenStorage::EnsureDevSessionD() {
    if (isSessionOpen_) return;
    OpenDevSessionD();
    // A session whose revision is unknown is of no use: else a call that fails here would pass when repeated.
    try {
        ReadRevisionD();
    } catch (...) {
        ulpk::BestEffort([this] { CloseDevSessionD(); });
        throw;
    }
}

void TokenStorage::OpenDevSessionD() {
    RequireRecognized();
    ForgetDevSession();
    Call([this] { return device_->OpenDevSession(session_); });
    isSessionOpen_ = true;
}

uint32_t TokenStorage::CloseSessionByCtxD(const DeviceSession& theSession) {
    return Send([&] { return device_->ClearDevSession(theSession); });
}

void TokenStorage::ClearDevSessionD(bool thePark) {
    const uint32_t code = CloseSessionByCtxD(session_);
    if (code == pel::kSuccess || code == pel::kErrorNoSuchLogonSession) return;
    if (thePark) {
        RegisterStaleSession();
    } else {
        CheckStatus(code);
    }
}

void TokenStorage::CloseDevSessionD() {
    if (isSessionOpen_) ClearDevSessionD(true);
    ForgetDevSession();
}

void TokenStorage::ClearDevSessionM() {
    const OperationGuard guard(*this);
    CloseDevSessionD();
}

/// The user's login belongs to the device session, and goes with it. The security officer's does not: it is the
/// PIN that the module keeps.
void TokenStorage::ForgetDevSession() {
    isSessionOpen_ = false;
    session_ = {};
    SetDeviceLogged(false);
}

void TokenStorage::CloseStaleSessions() {
    for (const DeviceSession& session : staleSessions_.Take(serial_)) {
        // One that the token has not closed waits for the next chance.
        const uint32_t code = CloseSessionByCtxD(session);
        if (code != pel::kSuccess && code != pel::kErrorNoSuchLogonSession) staleSessions_.Register(serial_, session);
    }
}

void TokenStorage::ResetState() {
    const OperationGuard guard(*this);
    soPin_.Free();
    LoseDevSession();
}

void TokenStorage::LoseDevSession() {
    if (isSessionOpen_) RegisterStaleSession();
    ForgetDevSession();
    label_.clear();
    ClearCacheTimes();
}

}  // namespace orb
