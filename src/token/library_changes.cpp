// The calls that change objects. Each runs the framework's body inside one transaction on the session's token.
#include "token/library.h"
#include "token/storage/storage_guards.h"
#include "token/stored/token_stored_object.h"
#include "token/token.h"

namespace orb {
namespace {

/// A session's token, found present. That check may take the slot's lock, so it must come before the storage's.
std::shared_ptr<Token> GetPresentToken(const ulpk::SessionFrame& theSession) {
    std::shared_ptr<Token> token = Token::CheckAvailable(theSession.GetToken());
    ulpk::Library::GetSessionSlot(theSession)->CheckSessionToken(*token);
    return token;
}

class Transaction {
public:
    Transaction(const ulpk::Library& theLibrary, CK_SESSION_HANDLE theSession, const char* theName)
        : session_(theLibrary.GetUser().GetSession(theSession, false)),
          slot_(session_->GetSlot()),
          token_(GetPresentToken(*session_)),
          guard_(token_->GetStorage(), theName) {}

    /// Before an existing object's files are written: another process may have changed or destroyed it.
    void Revalidate(CK_OBJECT_HANDLE theObject) const {
        const ulpk::ObjectPtr object = slot_->FindObject(theObject);
        const TokenStoredObject* stored = object ? TokenStoredObject::Of(*object) : nullptr;
        if (stored != nullptr) token_->RefreshIfStale(*stored);
    }

private:
    // Held here so that none of them is destroyed under the storage's lock.
    ulpk::SessionPtr session_;
    ulpk::SlotPtr slot_;
    std::shared_ptr<Token> token_;
    ulpk::LossCheck lossCheck_{slot_, token_, ulpk::LossCheck::Success::kStands};
    TokenStorage::TransactionGuard guard_;
};

}  // namespace

CK_RV Library::CreateObject(CK_SESSION_HANDLE theSession, CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount,
                            CK_OBJECT_HANDLE_PTR theObject) {
    const Transaction transaction(*this, theSession, "Library::CreateObject");
    return ulpk::Library::CreateObject(theSession, theTemplate, theCount, theObject);
}

CK_RV Library::CopyObject(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_PTR theTemplate,
                          CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theCopy) {
    const Transaction transaction(*this, theSession, "Library::CopyObject");
    return ulpk::Library::CopyObject(theSession, theObject, theTemplate, theCount, theCopy);
}

CK_RV Library::DestroyObject(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject) {
    // The wait comes first: inside the transaction, the operation that it waits for could never end. The session is
    // marked busy for it, so that its own operations stay as the wait found them.
    const ulpk::SessionPtr session = GetUser().GetSession(theSession, false);
    const ulpk::LossCheck lossCheck(GetSessionSlot(*session), session->GetToken(), ulpk::LossCheck::Success::kStands);
    const std::shared_ptr<Token> token = GetPresentToken(*session);
    {
        const ulpk::SessionFrame::SessionThreadGuard busy(*session);
        session->AwaitDestruction(theObject, GetMultithreadMode() != MultithreadMode::kNone);
    }

    const Transaction transaction(*this, theSession, "Library::DestroyObject");
    transaction.Revalidate(theObject);
    return ulpk::Library::DestroyObject(theSession, theObject);
}

CK_RV Library::SetAttributeValue(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_PTR theTemplate,
                                 CK_ULONG theCount) {
    const Transaction transaction(*this, theSession, "");
    transaction.Revalidate(theObject);
    return ulpk::Library::SetAttributeValue(theSession, theObject, theTemplate, theCount);
}

CK_RV Library::GenerateKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_ATTRIBUTE_PTR theTemplate,
                           CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey) {
    const Transaction transaction(*this, theSession, "Library::GenerateKey");
    return ulpk::Library::GenerateKey(theSession, theMechanism, theTemplate, theCount, theKey);
}

CK_RV Library::GenerateKeyPair(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism,
                               CK_ATTRIBUTE_PTR thePublicTemplate, CK_ULONG thePublicCount,
                               CK_ATTRIBUTE_PTR thePrivateTemplate, CK_ULONG thePrivateCount,
                               CK_OBJECT_HANDLE_PTR thePublicKey, CK_OBJECT_HANDLE_PTR thePrivateKey) {
    const Transaction transaction(*this, theSession, "Library::GenerateKeyPair");
    return ulpk::Library::GenerateKeyPair(theSession, theMechanism, thePublicTemplate, thePublicCount,
                                          thePrivateTemplate, thePrivateCount, thePublicKey, thePrivateKey);
}

CK_RV Library::DeriveKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theBaseKey,
                         CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey) {
    const Transaction transaction(*this, theSession, "Library::DeriveKey");
    return ulpk::Library::DeriveKey(theSession, theMechanism, theBaseKey, theTemplate, theCount, theKey);
}

CK_RV Library::UnwrapKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theUnwrappingKey,
                         CK_BYTE_PTR theWrapped, CK_ULONG theWrappedLength, CK_ATTRIBUTE_PTR theTemplate,
                         CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey) {
    const Transaction transaction(*this, theSession, "Library::UnwrapKey");
    return ulpk::Library::UnwrapKey(theSession, theMechanism, theUnwrappingKey, theWrapped, theWrappedLength,
                                    theTemplate, theCount, theKey);
}

}  // namespace orb
