// The link between a slot's handles and the files of its token.
#include "framework/best_effort.h"
#include "token/slot.h"
#include "token/storage/storage_guards.h"
#include "token/stored/token_stored_object.h"
#include "token/token.h"

namespace orb {
namespace {

bool CanFindStoredObjects(const ulpk::FindCriteria& theCriteria) {
    const CK_OBJECT_CLASS objectClass = theCriteria.objectClass.value_or(CKO_DATA);
    return theCriteria.wantsTokenObjects && (objectClass <= CKO_SECRET_KEY || objectClass == CKO_DOMAIN_PARAMETERS);
}

/// Null unless the object has files on the token.
TokenStoredObject* AsStoredOnToken(ulpk::TokObject& theObject) {
    TokenStoredObject* stored =
        theObject.GetLifetime() == ulpk::Lifetime::kToken ? TokenStoredObject::Of(theObject) : nullptr;
    return stored != nullptr && !stored->GetDataFileIds().IsEmpty() ? stored : nullptr;
}

}  // namespace

void Slot::ForEachObject(const ObjectPredicate& thePredicate, const ulpk::FindCriteria* theCriteria) {
    if (theCriteria == nullptr) return ulpk::Slot::ForEachObject(thePredicate, theCriteria);
    // Another thread that finds the token gone, or back, takes all objects away: an empty table is no answer then.
    const uint32_t removals = GetRemovalCount();
    const std::shared_ptr<Token> token = GetOwnToken();
    ulpk::Require(token != nullptr, CKR_DEVICE_REMOVED);
    if (CanFindStoredObjects(*theCriteria))
        token->RefreshObjects(theCriteria->privacy != ulpk::FindCriteria::Scope::kPublicOnly);
    ulpk::Slot::ForEachObject(thePredicate, theCriteria);
    ulpk::Require(GetRemovalCount() == removals, CKR_DEVICE_REMOVED);
}

void Slot::OnObjectAdded(const ulpk::ObjectPtr& theObject) {
    TokenStoredObject* stored = AsStoredOnToken(*theObject);
    if (stored == nullptr) return;
    stored->ClearNew();
    ulpk::ObjectPtr previous;
    {
        const qor::Guard guard(*storedMutex_);
        if (stored->IsGone()) return;
        previous = std::exchange(stored_[stored->GetDataFileIds().data], theObject);
    }
    // Another process has destroyed that one. Its handle must not come to mean the new object's key or value.
    if (previous && previous != theObject) RemoveObject(previous->GetObjectHandle());
}

void Slot::OnObjectRemoved(ulpk::TokObject& theObject) {
    TokenStoredObject* stored = TokenStoredObject::Of(theObject);
    if (stored == nullptr) return;
    stored->MarkGone();
    const qor::Guard guard(*storedMutex_);
    const auto found = stored_.find(stored->GetDataFileIds().data);
    if (found != stored_.end() && found->second.get() == &theObject) stored_.erase(found);
}

ulpk::ObjectPtr Slot::FindObjectByStorageId(ObjectFiles theFiles) const {
    const qor::Guard guard(*storedMutex_);
    const auto found = stored_.find(theFiles.data);
    const bool isSame = found != stored_.end() && TokenStoredObject::Of(*found->second)->GetDataFileIds() == theFiles;
    return isSame ? found->second : nullptr;
}

std::vector<ulpk::ObjectPtr> Slot::GetStoredObjects() const {
    std::vector<ulpk::ObjectPtr> objects;
    const qor::Guard guard(*storedMutex_);
    objects.reserve(stored_.size());
    for (const auto& [file, object] : stored_) objects.push_back(object);
    return objects;
}

/// An object that the token would not let go keeps its handle, so that the host may try again. A failed call's
/// rollback drops the handle whatever the token answers, and commits nothing.
void Slot::DestroyUnusedObject(ulpk::TokObject& theObject, bool theCommit) {
    CK_RV result = CKR_OK;
    if (TokenStoredObject* stored = AsStoredOnToken(theObject)) {
        result = ulpk::Attempt(
            [&] { Token::CheckAvailable(theObject.GetOwner())->DeleteStoredObject(*stored, !theCommit); });
        if (theCommit) ulpk::RequireOk(result);
    }
    const CK_RV commitResult = ulpk::Attempt([&] { ulpk::Slot::DestroyUnusedObject(theObject, theCommit); });
    ulpk::RequireOk(ulpk::KeepFirstError(result, commitResult));
}

/// The call that asked for this is long over, so the deletion needs a transaction of its own.
void Slot::DestroyDeferredObject(ulpk::TokObject& theObject) {
    const TokenStoredObject* stored = AsStoredOnToken(theObject);
    if (stored == nullptr) return DestroyUnusedObject(theObject, false);
    const std::shared_ptr<Token> token = Token::CheckAvailable(theObject.GetOwner());
    const TokenStorage::TransactionGuard transaction(token->GetStorage(), "Slot::DestroyDeferredObject");
    token->RefreshIfStale(*stored);
    DestroyUnusedObject(theObject, true);
}

}  // namespace orb
