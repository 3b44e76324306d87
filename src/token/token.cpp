// The token's link to its device: attaching, coming and going, and what it says about itself.
#include "token/token.h"

#include "framework/best_effort.h"
#include "framework/padded_text.h"
#include "orbcrypt/dstu4145_curves.h"
#include "platform/hash.h"
#include "token/slot.h"

namespace orb {

Token::Token(const std::shared_ptr<Slot>& theSlot)
    : ulpk::Token(theSlot),
      catalogue_(theSlot->GetShared().catalogue),
      storage_(*this, theSlot->GetReader(), theSlot->GetShared().factoryMutex) {
    platform::RegisterHashes();
}

std::shared_ptr<Token> Token::CheckAvailable(const ulpk::TokenPtr& theToken) {
    if (!theToken) throw ulpk::Exception(CKR_FUNCTION_FAILED, "orb::Token unavailable");
    return std::static_pointer_cast<Token>(theToken);
}

std::shared_ptr<Slot> Token::RequireSlot() const {
    auto slot = std::static_pointer_cast<Slot>(GetSlot());
    if (!slot) throw ulpk::Exception(CKR_DEVICE_REMOVED);
    return slot;
}

void Token::AttachContext(platform::CardHandle theCard) {
    storage_.InitDevice();
    ReinitializeStorage(theCard);
}

void Token::ReinitializeStorage(platform::CardHandle theCard) {
    storage_.SetSmartcardCtxM(theCard);
    storage_.VerifyTokenPresent();
}

bool Token::IsReady() const {
    return storage_.IsConnected() && areMechanismsLoaded_;
}

bool Token::CheckPresence() {
    const bool wasConnected = storage_.IsConnected();
    if (storage_.IsTokenPresentM()) return true;
    if (wasConnected) {
        ulpk::Attempt([this] {
            storage_.ResetState();
            RequireSlot()->CloseAllSessions();
        });
        ulpk::Attempt([this] {
            DropObjects();
            OnTokenLost();
        });
    }
    return false;
}

void Token::OnConnected() {
    ClearLogin();
    DropObjects();
    RequireSlot()->OnTokenInserted(*this);
}

void Token::OnTokenLost() {
    RequireSlot()->SetEvent();
}

TokenInfoRecord Token::GetUsableState() {
    // Else a token pulled under a login would pass for one without a user PIN.
    storage_.RequireConnected();
    const bool isUsable = storage_.IsRecognized() && !storage_.IsDamaged();
    return isUsable ? storage_.GetTokenInfoM() : TokenInfoRecord();
}

bool Token::IsTokenInitialized() {
    return GetUsableState().tokenInitialized;
}

bool Token::IsUserPinInitialized() {
    return GetUsableState().userPinInitialized;
}

uint32_t Token::GetSgnKeyKind() const {
    return storage_.IsSecondFamily() ? kDstu4145Set257 : kDstu4145Set191;
}

void Token::FillTokenInfo(CK_TOKEN_INFO& theInfo) {
    const qor::Guard guard(GetMutex());
    const TokenInfoRecord record = storage_.GetTokenInfoM();
    std::string label;
    const bool isLabelLost =
        record.tokenInitialized && ulpk::Attempt([&] { label = storage_.GetTokenLabelM(); }) != CKR_OK;

    theInfo.flags = CKF_RNG | CKF_LOGIN_REQUIRED;
    if (!storage_.IsDamaged() && !isLabelLost) {
        if (record.tokenInitialized) theInfo.flags |= CKF_TOKEN_INITIALIZED;
        if (record.userPinInitialized) theInfo.flags |= CKF_USER_PIN_INITIALIZED;
    }
    ulpk::PutPaddedText(theInfo.label, label);
    ulpk::PutPaddedText(theInfo.manufacturerID, record.manufacturer);
    ulpk::PutPaddedText(theInfo.model, record.model);
    ulpk::PutPaddedText(theInfo.serialNumber, record.serialNumber);
    theInfo.hardwareVersion = {record.hardwareMajor, record.hardwareMinor};
    theInfo.firmwareVersion = {1, 0};
    theInfo.ulMaxSessionCount = theInfo.ulMaxRwSessionCount = CK_EFFECTIVELY_INFINITE;
    theInfo.ulSessionCount = GetSessionCount();
    theInfo.ulRwSessionCount = GetRwSessionCount();
    theInfo.ulMaxPinLen = GetMaxPinLen();
    theInfo.ulMinPinLen = GetMinPinLen();
    theInfo.ulTotalPublicMemory = theInfo.ulFreePublicMemory = CK_UNAVAILABLE_INFORMATION;
    theInfo.ulTotalPrivateMemory = theInfo.ulFreePrivateMemory = CK_UNAVAILABLE_INFORMATION;
}

void Token::OnSessionOpened(bool theReadWrite) {
    ++sessionCount_;
    if (theReadWrite) ++rwSessionCount_;
}

void Token::OnSessionClosed(bool theReadWrite) {
    if (theReadWrite) --rwSessionCount_;
    if (--sessionCount_ != 0) return;
    storage_.ClearDevSessionM();
    privateListing_.Forget();
}

}  // namespace orb
