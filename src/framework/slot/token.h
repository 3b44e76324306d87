// A token as the framework sees it.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "framework/mechanism/tok_mechanism.h"
#include "support/mutex.h"

namespace ulpk {

class Library;
class Slot;

/// Owned by its slot, and kept alive past a removal by the calls that are still using it.
class Token : public std::enable_shared_from_this<Token> {
public:
    explicit Token(const std::shared_ptr<Slot>& theSlot);
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    virtual ~Token() = default;

    /// Null once the slot's reader has gone.
    std::shared_ptr<Slot> GetSlot() const { return slot_.lock(); }

    // Device and presence
    virtual void AttachDevice() = 0;
    virtual bool IsReady() const = 0;
    /// A device operation is running right now.
    virtual bool IsBusy() const = 0;
    virtual bool CheckPresence() = 0;
    virtual void SetEvent() { hasEvent_ = true; }
    virtual bool HasEvent() const { return hasEvent_; }
    virtual void ClearEvent();

    // Information
    virtual bool IsTokenInitialized() = 0;
    virtual bool IsUserPinInitialized() = 0;
    virtual bool IsWriteProtected() const { return false; }
    virtual void FillTokenInfo(CK_TOKEN_INFO& theInfo) = 0;
    /// The ulDeviceError of CK_SESSION_INFO.
    virtual CK_ULONG GetStorageValue() const = 0;
    bool IsHsmMode() const { return isHsmMode_; }
    /// The setting HsmMode: empty, "0" or "false" is off, "1" or "true" on, and any other value none.
    static std::optional<bool> ReadHsmMode(std::string_view theValue);

    // Mechanisms
    virtual void LoadMechanisms() = 0;
    virtual size_t GetMechanismCount() const = 0;
    virtual bool IsMechanismSupported(CK_MECHANISM_TYPE theType) const = 0;
    virtual void GetMechanismList(std::span<CK_MECHANISM_TYPE> theList) const = 0;
    virtual void FillMechanismInfo(CK_MECHANISM_TYPE theType, CK_MECHANISM_INFO& theInfo) const = 0;
    /// The prototype, or null.
    virtual MechanismPtr GetMechanism(CK_MECHANISM_TYPE theType) const = 0;

    // Objects
    virtual void SaveObject(TokObject& theObject) = 0;
    /// Ends a call that may have written to the token.
    virtual void Commit(bool theWritten) = 0;
    virtual void DropObjects() = 0;

    // Sessions
    virtual void OnSessionOpened(bool theReadWrite) = 0;
    virtual void OnSessionClosed(bool theReadWrite) = 0;
    virtual CK_ULONG GetSessionCount() const;
    virtual CK_ULONG GetRwSessionCount() const;
    virtual CK_ULONG GetMaxSessionCount() const = 0;
    virtual CK_ULONG GetMaxRwSessionCount() const = 0;
    /// Whether a session may run two operations at once.
    virtual bool IsSessionFlagSet() const { return false; }
    /// Ends the search and the operations of every session of the slot.
    virtual void ResetSessions();

    virtual bool IsOperationStateSaveable() const { return false; }
    virtual bool GetOperationState(Output) { throw Exception(CKR_STATE_UNSAVEABLE); }
    virtual void SetOperationState(pel::ByteView) { throw Exception(CKR_STATE_UNSAVEABLE); }

    // Logins and PINs
    virtual CK_ULONG GetMinPinLen() const = 0;
    virtual CK_ULONG GetMaxPinLen() const = 0;
    bool IsPinLengthValid(pel::ByteView thePin) const;
    void CheckPinLength(pel::ByteView thePin) const { Require(IsPinLengthValid(thePin), CKR_PIN_LEN_RANGE); }
    virtual void InitializeSO(pel::ByteView thePin, pel::ByteView theLabel) = 0;
    virtual void InitPin(pel::ByteView thePin) = 0;
    virtual void ChangePin(pel::ByteView theOldPin, pel::ByteView theNewPin) = 0;
    virtual void Login(CK_USER_TYPE theUserType, pel::ByteView thePin) = 0;
    virtual void LoginContextSpecific(pel::ByteView thePin) = 0;
    virtual void Logout() = 0;

    /// The user or the security officer.
    virtual bool IsLoggedIn() = 0;
    virtual bool IsUserLoggedIn() { return login_ == LoginState::kUser; }
    virtual bool IsUserLoggedInRaw() { return login_ == LoginState::kUser; }
    /// A login has not been followed by a logout, whatever has become of it on the device.
    bool IsLoginRecorded() const { return login_ != LoginState::kNobody; }
    bool IsSOLoggedIn() const { return login_ == LoginState::kSecurityOfficer; }
    void SetSOLoggedIn() { login_ = LoginState::kSecurityOfficer; }
    void SetUserLoggedIn() { login_ = LoginState::kUser; }
    void ClearLogin() { login_ = LoginState::kNobody; }

    // Random numbers
    virtual void SeedRandom(pel::ByteView theSeed) = 0;
    virtual void GenerateRandom(pel::MutableByteView theOutput) = 0;
    /// Entropy from the host's side, for the token's own generator.
    virtual void GetEntropy(pel::MutableByteView theOutput);

    // Extension points that no call reaches.
    virtual void Hook() = 0;
    virtual void SetOptionFlag(bool theValue) = 0;
    virtual void GetStateHook(CK_VOID_PTR, CK_ULONG_PTR) { throw Exception(CKR_FUNCTION_REJECTED); }

protected:
    /// Taken after the slot's mutex and before the storage's.
    qor::MutexIntf& GetMutex() const { return *mutex_; }

private:
    enum class LoginState { kNobody, kUser, kSecurityOfficer };

    CK_ULONG CountSessions(bool theReadWriteOnly) const;

    Library& library_;
    std::weak_ptr<Slot> slot_;
    std::unique_ptr<qor::MutexIntf> mutex_ = qor::NewMutex();
    std::atomic<LoginState> login_ = LoginState::kNobody;
    std::atomic<bool> hasEvent_ = false;
    bool isHsmMode_ = false;
};

}  // namespace ulpk
