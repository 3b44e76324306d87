// A slot's token pointer and its sessions.
#include "framework/slot/slot.h"

#include <utility>

#include "framework/best_effort.h"
#include "framework/library/library.h"

namespace ulpk {

TokenPtr Slot::GetTokenPtr() const {
    const qor::Guard guard(*tokenPointerMutex_);
    return token_;
}

/// The old token leaves in the argument, so its destructor reaches the device after the unlock.
void Slot::SetTokenPtr(TokenPtr theToken) {
    const qor::Guard guard(*tokenPointerMutex_);
    token_.swap(theToken);
}

void Slot::CheckSessionToken(const Token& theToken) {
    // A call that holds the storage's lock keeps its token busy, and so never asks for the slot's lock here.
    if (theToken.IsBusy()) return;
    const uint32_t insertionsBefore = insertionCount_;
    RequireOk(CheckToken());
    Require(insertionCount_ == insertionsBefore, CKR_DEVICE_REMOVED);
}

void Slot::NoticeLostToken(const Token& theToken) noexcept {
    // A token that has lost its connection is no longer ready; the check finds whether it has gone for good.
    if (!theToken.IsBusy() && !theToken.IsReady()) BestEffort([this] { CheckToken(); });
}

namespace {

constinit thread_local std::optional<LossCheck::Success> t_loss;

}  // namespace

LossCheck::LossCheck(SlotPtr theSlot, TokenPtr theToken, Success theSuccess)
    : slot_(std::move(theSlot)),
      token_(std::move(theToken)),
      success_(theSuccess),
      wasHeld_(slot_ && token_ && slot_->GetTokenPtr() == token_) {}

LossCheck::~LossCheck() {
    if (!slot_ || !token_) return;
    slot_->NoticeLostToken(*token_);
    // The outermost check of a call that changes the token comes last, and has the last word.
    BestEffort([this] {
        if (wasHeld_ && slot_->GetTokenPtr() != token_ && t_loss != Success::kStands) t_loss = success_;
    });
}

CK_RV LossCheck::TakeAnswer(CK_RV theAnswer) noexcept {
    const std::optional<Success> loss = std::exchange(t_loss, std::nullopt);
    if (!loss || (*loss == Success::kStands && theAnswer == CKR_OK)) return theAnswer;
    return CKR_DEVICE_REMOVED;
}

void Slot::SetEvent() {
    hasEvent_ = true;
    GetLibrary().OnSlotEvent();
}

CK_SESSION_HANDLE Slot::OpenSession(bool theReadWrite, CK_VOID_PTR theApplication, CK_NOTIFY theNotify) {
    const qor::Guard guard(GetMutex());
    const TokenPtr token = GetToken();
    Require(token->GetSessionCount() < token->GetMaxSessionCount(), CKR_SESSION_COUNT);
    if (theReadWrite) {
        Require(token->GetRwSessionCount() < token->GetMaxRwSessionCount(), CKR_SESSION_COUNT);
        Require(!token->IsWriteProtected(), CKR_TOKEN_WRITE_PROTECTED);
    } else {
        Require(!token->IsSOLoggedIn(), CKR_SESSION_READ_WRITE_SO_EXISTS);
    }

    const SessionPtr session = GetLibrary().GetSessionGuardHelper().FindSession(CreateSession());
    if (!session) throw ObjNotFoundException(CKR_GENERAL_ERROR);
    session->SetReadOnly(!theReadWrite);
    session->SetApplication(theApplication);
    session->SetNotify(theNotify);
    token->OnSessionOpened(theReadWrite);
    return session->GetHandle();
}

void Slot::CloseSession(SessionFrame& theSession) {
    const qor::Guard guard(GetMutex());
    if (theSession.IsClosed()) return;
    theSession.Close();
    GetLibrary().GetUser().RemoveSession(theSession.GetHandle());
    if (const TokenPtr token = theSession.GetToken()) token->OnSessionClosed(!theSession.IsReadOnly());
}

void Slot::CloseAllSessions() {
    const qor::Guard guard(GetMutex());
    ForEachSession([this](SessionFrame& session) { CloseSession(session); });
}

void Slot::ForEachSession(const std::function<void(SessionFrame&)>& theVisitor) const {
    GetLibrary().GetUser().ForEachSession([&](const SessionPtr& session) {
        if (!session->IsClosed() && session->GetSlot().get() == this) theVisitor(*session);
        return true;
    });
}

}  // namespace ulpk
