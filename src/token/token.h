// The UlvarKey token in one slot.
#pragma once

#include <map>

#include "framework/object/tok_domain_params.h"
#include "framework/slot/token.h"
#include "token/catalogue.h"
#include "token/listing.h"
#include "token/storage/token_storage.h"

namespace orb {

class Slot;
class TokenStoredObject;

class Token final : public ulpk::Token, private TokenStorage::Owner {
public:
    explicit Token(const std::shared_ptr<Slot>& theSlot);

    /// The token of an object, a mechanism or a session; CKR_FUNCTION_FAILED when it has gone.
    static std::shared_ptr<Token> CheckAvailable(const ulpk::TokenPtr& theToken);
    TokenStorage& GetStorage() { return storage_; }

    // Device, presence and information: token.cpp. The slot attaches, and checks presence, under its own lock.
    void AttachDevice() override { storage_.VerifyTokenPresent(); }
    void AttachContext(platform::CardHandle theCard);
    void ReinitializeStorage(platform::CardHandle theCard);
    bool IsReady() const override;
    bool IsBusy() const override { return storage_.IsBusy(); }
    bool CheckPresence() override;
    void ClearEvent() override {}
    bool IsTokenInitialized() override;
    bool IsUserPinInitialized() override;
    void FillTokenInfo(CK_TOKEN_INFO& theInfo) override;
    CK_ULONG GetStorageValue() const override { return storage_.IsDamaged() ? UL_DEVICE_ERROR_DAMAGED_STORAGE : 0; }
    /// The default DSTU 4145 parameter set.
    uint32_t GetSgnKeyKind() const;

    void OnSessionOpened(bool theReadWrite) override;
    void OnSessionClosed(bool theReadWrite) override;
    CK_ULONG GetSessionCount() const override { return sessionCount_; }
    CK_ULONG GetRwSessionCount() const override { return rwSessionCount_; }
    CK_ULONG GetMaxSessionCount() const override { return 100; }
    CK_ULONG GetMaxRwSessionCount() const override { return 100; }

    // These two run inside object-changing calls, which hold the storage's lock, so they must not take the token's.
    void SeedRandom(pel::ByteView theSeed) override { storage_.SeedUserRandomM(theSeed); }
    void GenerateRandom(pel::MutableByteView theOutput) override { storage_.GenerateUserRandomM(theOutput); }
    void GetEntropy(pel::MutableByteView theOutput) override { ulpk::Token::GetEntropy(theOutput); }

    // Logins and PINs: token_login.cpp
    CK_ULONG GetMinPinLen() const override { return 6; }
    CK_ULONG GetMaxPinLen() const override { return 80; }
    bool IsLoggedIn() override { return IsSOLoggedIn() || IsUserLoggedInRaw(); }
    bool IsUserLoggedIn() override { return IsUserLoggedInRaw(); }
    bool IsUserLoggedInRaw() override { return storage_.IsDeviceLogged(); }
    void Login(CK_USER_TYPE theUserType, pel::ByteView thePin) override;
    void LoginContextSpecific(pel::ByteView thePin) override;
    void Logout() override;
    void ChangePin(pel::ByteView theOldPin, pel::ByteView theNewPin) override;
    void InitializeSO(pel::ByteView thePin, pel::ByteView theLabel) override;
    void InitPin(pel::ByteView thePin) override;

    // Mechanisms and built-in parameters: token_mechanisms.cpp
    void LoadMechanisms() override;
    void RegisterMechanism(const ulpk::MechanismPtr& theMechanism);
    /// Does nothing when the slot has parameters of that key type and label already.
    void AddBuiltInObject(const std::shared_ptr<ulpk::TokDomainParams>& theObject);
    size_t GetMechanismCount() const override;
    bool IsMechanismSupported(CK_MECHANISM_TYPE theType) const override { return GetMechanism(theType) != nullptr; }
    void GetMechanismList(std::span<CK_MECHANISM_TYPE> theList) const override;
    void FillMechanismInfo(CK_MECHANISM_TYPE theType, CK_MECHANISM_INFO& theInfo) const override;
    /// Null when the token lacks the mechanism; CKR_DEVICE_REMOVED when it has gone and taken them all.
    ulpk::MechanismPtr GetMechanism(CK_MECHANISM_TYPE theType) const override;

    // Stored objects: token_objects.cpp
    void SaveObject(ulpk::TokObject& theObject) override;
    /// The files of an object that a failed call made go even if its record cannot.
    void DeleteStoredObject(TokenStoredObject& theObject, bool theIsUndone);
    void Commit(bool theWritten) override;
    void DropObjects() override;
    /// Brings the slot's objects into step with the token, as far as the cached revision tells.
    void RefreshObjects(bool theWithPrivate);
    /// Inside a transaction, before an object's files are used: another process may have given them to another object.
    void RefreshIfStale(const TokenStoredObject& theObject);
    /// Inside a transaction: takes in what other processes have stored, also before the cached revision tells of it.
    void RefreshAllIfStale();

    void Hook() override {}
    void SetOptionFlag(bool) override {}

private:
    void OnConnected() override;
    void OnTokenLost() override;
    /// CKR_DEVICE_REMOVED when the reader has gone.
    std::shared_ptr<Slot> RequireSlot() const;
    /// All false while the token is unrecognised or damaged; CKR_DEVICE_REMOVED once a probe has found it gone.
    TokenInfoRecord GetUsableState();

    bool FindDomainParams(CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType, pel::ByteView theLabel) const;
    void InitBuiltInObject(ulpk::TokDomainParams& theObject);

    Listing& GetListing(EVisibility theArea) { return theArea == EV_PublicObject ? publicListing_ : privateListing_; }
    void ForgetListings();
    std::vector<EVisibility> FindStaleAreas(uint32_t theRevision, bool theWithPrivate);
    void ListStaleAreas(uint32_t theRevision, bool theWithPrivate);

    const Catalogue& catalogue_;
    TokenStorage storage_;
    Listing publicListing_;
    Listing privateListing_;

    std::unique_ptr<qor::MutexIntf> mechanismsMutex_ = qor::NewMutex();
    std::map<CK_MECHANISM_TYPE, ulpk::MechanismPtr> mechanisms_;
    std::atomic<bool> areMechanismsLoaded_ = false;

    std::atomic<CK_ULONG> sessionCount_ = 0;
    std::atomic<CK_ULONG> rwSessionCount_ = 0;
};

}  // namespace orb
