// The coming and going of a slot's token object, and its sessions.
#include "token/slot.h"

#include "framework/best_effort.h"
#include "framework/library/library.h"
#include "framework/session/session.h"
#include "token/token.h"

namespace orb {

using ulpk::Require;

std::shared_ptr<Token> Slot::GetOwnToken() const {
    return std::static_pointer_cast<Token>(GetTokenPtr());
}

std::shared_ptr<Token> Slot::NewToken() {
    auto token = std::make_shared<Token>(std::static_pointer_cast<Slot>(shared_from_this()));
    DropToken();
    SetTokenPtr(token);
    return token;
}

/// The sessions go with the token object: none of them can reach a token again (PKCS#11 2.30 on
/// CKR_SESSION_HANDLE_INVALID), and the host must still be able to close them.
void Slot::DropToken() {
    RemoveAllObjects();
    SetTokenPtr(nullptr);
    CloseAllSessions();
}

bool Slot::HasToken() const {
    const ulpk::TokenPtr token = GetTokenPtr();
    return token && token->IsReady();
}

void Slot::AttachToken() {
    const qor::Guard guard(GetMutex());
    if (const ulpk::TokenPtr token = GetTokenPtr()) {
        token->AttachDevice();
    } else if (!reader_.name.empty()) {
        NewToken()->AttachDevice();
    }
}

void Slot::DetachToken() {
    const qor::Guard guard(GetMutex());
    DropToken();
}

void Slot::SetToken(platform::CardHandle theCard) {
    const qor::Guard guard(GetMutex());
    Require(!HasToken(), CKR_FUNCTION_FAILED, "Token already set");
    try {
        NewToken()->AttachContext(theCard);
    } catch (...) {
        // The host never learns of a context slot that failed, so it could never free it.
        DropToken();
        throw;
    }
}

void Slot::ReinitializeToken(platform::CardHandle theCard) {
    const qor::Guard guard(GetMutex());
    Require(HasToken(), CKR_FUNCTION_FAILED, "Token not set");
    const std::shared_ptr<Token> token = GetOwnToken();
    if (!token) throw ulpk::Exception(CKR_DEVICE_REMOVED, "Cannot ReinitializeStorage");
    token->ReinitializeStorage(theCard);
}

void Slot::OnTokenInserted(Token& theToken) {
    const qor::Guard guard(GetMutex());
    CountInsertion();
    CloseAllSessions();
    // Should this fail, the token is not ready, and the next look at the slot tries again.
    ulpk::Attempt([&] { TakeUpToken(theToken); });
}

void Slot::TakeUpToken(Token& theToken) {
    wasSeenPresent_ = true;
    if (!theToken.IsReady()) theToken.LoadMechanisms();
    SetEvent();
}

void Slot::RefreshToken() {
    const qor::Guard guard(GetMutex());
    if (IsTokenPresent()) TakeUpToken(*GetOwnToken());
}

bool Slot::IsTokenPresent() {
    // The usual answer needs neither the slot's lock nor the device.
    if (const std::shared_ptr<Token> token = GetOwnToken(); token && token->GetStorage().IsKnownPresent()) return true;
    const qor::Guard guard(GetMutex());
    const ulpk::TokenPtr token = GetTokenPtr();
    return token && token->CheckPresence();
}

CK_RV Slot::CheckToken() {
    if (const std::shared_ptr<Token> token = GetOwnToken(); token && token->GetStorage().IsKnownPresent())
        return CKR_OK;
    const qor::Guard guard(GetMutex());
    bool isPresent = false;
    ulpk::Attempt([&] { isPresent = IsTokenPresent(); });
    if (isPresent) return CKR_OK;
    DropToken();
    return std::exchange(wasSeenPresent_, false) ? CKR_DEVICE_REMOVED : CKR_TOKEN_NOT_PRESENT;
}

ulpk::TokenPtr Slot::GetToken() {
    ulpk::RequireOk(CheckToken());
    ulpk::TokenPtr token = GetTokenPtr();
    if (!token) throw ulpk::Exception(CKR_DEVICE_REMOVED);
    return token;
}

std::shared_ptr<ulpk::SessionFrame> Slot::NewSession() {
    return std::make_shared<ulpk::Session>(Token::CheckAvailable(GetTokenPtr()));
}

CK_SESSION_HANDLE Slot::CreateSession() {
    return GetLibrary().GetUser().AddSession(NewSession());
}

void Slot::CheckPinArgument(pel::ByteView thePin) const {
    constexpr size_t kMaxPinArgument = 1024;
    Require(thePin.size() <= kMaxPinArgument, CKR_ARGUMENTS_BAD, "String too big!");
}

namespace {

/// The longest value that the module takes from a host. A token file holds less than that.
constexpr CK_ULONG kMaxValueLength = 0x10000;

/// The length beside a null pointer means nothing: hosts leave anything there when they ask for sizes.
void CheckValueLengths(const ulpk::AttributeTemplate& theTemplate, CK_RV theRefusal) {
    for (const ulpk::AttributeHolder& entry : theTemplate) {
        Require(entry.Get()->pValue == nullptr || entry.Get()->ulValueLen <= kMaxValueLength, theRefusal);
    }
}

}  // namespace

void Slot::CheckTemplateArgument(const ulpk::AttributeTemplate& theTemplate) const {
    CheckValueLengths(theTemplate, CKR_ARGUMENTS_BAD);
}

// Such a value fits into no file, so the token has no room for it, as for any other value that its files cannot hold.
void Slot::CheckNewValues(const ulpk::AttributeTemplate& theTemplate) const {
    CheckValueLengths(theTemplate, CKR_DEVICE_MEMORY);
}

}  // namespace orb
