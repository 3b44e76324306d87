// Saving and deleting stored objects, and deciding when they must be read again.
#include "framework/best_effort.h"
#include "token/object_refresh.h"
#include "token/slot.h"
#include "token/storage/storage_guards.h"
#include "token/stored/token_stored_object.h"
#include "token/token.h"

namespace orb {

// Saves and deletes the stored form of objects and decides when the token must be read again. Two
// listings, public and private, are each marked with the revision at which their area was last
// listed. A refresh compares that mark with the token's revision, lists the stale areas, loads and
// prunes objects, and only then marks the areas. A commit advances both listings; a failed
// deletion or DropObjects forgets them.
void Token::SaveObject(ulpk::TokObject& theObject) {
    TokenStoredObject* stored = TokenStoredObject::Of(theObject);
    if (stored != nullptr && theObject.GetLifetime() == ulpk::Lifetime::kToken) stored->Save();
}

void Token::DeleteStoredObject(TokenStoredObject& theObject, bool theIsUndone) {
    const TokenStorage::OperationGuard guard(storage_);
    // Deleting twice, or deleting an object that never had data files, does nothing and is no
    // error.
    if (theObject.IsGone() || theObject.GetDataFileIds().IsEmpty()) return;
    try {
        storage_.DeleteStorageObject(theObject.GetDataFileIds(), true, theIsUndone);
    } catch (...) {
        // Refused before its record went, the object is whole and stays, unless a failed call made it. The next
        // search shows what is left of it.
        if (theIsUndone) theObject.MarkGone();
        ForgetListings();
        throw;
    }
    theObject.MarkGone();
}

void Token::Commit(bool) {
    const TokenStorage::OperationGuard guard(storage_);
    if (const auto step = storage_.FlushIndexCache()) {
        publicListing_.Advance(step->before, step->after);
        privateListing_.Advance(step->before, step->after);
    }
}

void Token::ForgetListings() {
    publicListing_.Forget();
    privateListing_.Forget();
}

void Token::DropObjects() {
    const qor::Guard guard(GetMutex());
    const TokenStorage::OperationGuard noRefresh(storage_);
    areMechanismsLoaded_ = false;
    ForgetListings();
    RequireSlot()->RemoveAllObjects();
    // Taken last, after the token's mutex and the storage guard. Code that nests these locks in
    // another order could deadlock.
    const qor::Guard mechanismsGuard(*mechanismsMutex_);
    mechanisms_.clear();
}

std::vector<EVisibility> Token::FindStaleAreas(uint32_t theRevision, bool theWithPrivate) {
    std::vector<EVisibility> areas;
    if (!publicListing_.IsCurrent(theRevision)) areas.push_back(EV_PublicObject);
    // Without a logged-in user the private area is left out even if stale, so with both areas
    // stale only the public one is returned.
    if (theWithPrivate && !privateListing_.IsCurrent(theRevision) && IsUserLoggedInRaw())
        areas.push_back(EV_PrivateObject);
    return areas;
}

void Token::RefreshObjects(bool theWithPrivate) {
    const TokenStorage::OperationGuard guard(storage_);
    if (storage_.IsTokenDataChangedM()) publicListing_.Forget();
    if (FindStaleAreas(storage_.GetRevisionD(), theWithPrivate).empty()) return;
    // No other process may write between the reading of the revision and that of the last file.
    const TokenStorage::TransactionCounter transaction(storage_);
    // The revision is read anew inside the transaction, since the one compared above may have
    // moved before it began.
    ListStaleAreas(storage_.ReadRevisionD(), theWithPrivate);
}

void Token::RefreshIfStale(const TokenStoredObject& theObject) {
    if (theObject.IsNew() || theObject.IsGone()) return;
    const bool isPrivate = theObject.GetDataFileIds().IsPrivate();
    const uint32_t revision = storage_.ReadRevisionD();
    if (!GetListing(isPrivate ? EV_PrivateObject : EV_PublicObject).IsCurrent(revision))
        ListStaleAreas(revision, isPrivate);
}

void Token::RefreshAllIfStale() {
    ListStaleAreas(storage_.ReadRevisionD(), true);
}

void Token::ListStaleAreas(uint32_t theRevision, bool theWithPrivate) {
    const std::shared_ptr<Slot> slot = RequireSlot();
    ObjectRefresh refresh(*this, *slot, catalogue_);
    const std::vector<EVisibility> areas = FindStaleAreas(theRevision, theWithPrivate);
    CK_RV result = CKR_OK;
    for (const EVisibility area : areas)
        result = ulpk::KeepFirstError(result, ulpk::Attempt([&] { refresh.List(area); }));
    refresh.LoadListedObjects();
    // An error in one area does not stop the other from being listed and loaded, but it is thrown
    // here, before removal, so an incomplete listing never makes objects look unlisted.
    ulpk::Require(result == CKR_OK, result, "Token::RefreshObjects error while reading index");

    refresh.RemoveUnlistedObjects();
    for (const EVisibility area : areas) {
        // An area with a device error stays unmarked and is therefore listed again next time.
        if (!refresh.HadDeviceError(area)) GetListing(area).MarkListed(theRevision);
    }
}

}  // namespace orb
