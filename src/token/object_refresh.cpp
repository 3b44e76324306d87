// Loading the objects of an index, and merging them with those that the slot has.
#include "token/object_refresh.h"

#include <algorithm>

#include "token/slot.h"
#include "token/storage/device_status.h"
#include "token/stored/token_stored_object.h"
#include "token/token.h"

namespace orb {
namespace {

EVisibility GetAreaOf(ObjectFiles theFiles) {
    return theFiles.IsPrivate() ? EV_PrivateObject : EV_PublicObject;
}

}  // namespace

void ObjectRefresh::List(EVisibility theArea) {
    for (const storage::IndexFileRecord& record : token_.GetStorage().ListObjectsM(theArea)) {
        if (const auto files = record.GetFilesWithin(storage::GetArea(theArea)))
            records_.push_back({record.kind, *files});
    }
    listedAreas_.insert(theArea);
}

/// A key of the other area may have been waiting for an S-box that this one holds.
void ObjectRefresh::QueueHalfLoadedObjects() {
    for (const ulpk::ObjectPtr& object : slot_.GetStoredObjects()) {
        const TokenStoredObject& stored = *TokenStoredObject::Of(*object);
        const ObjectFiles files = stored.GetDataFileIds();
        if (!stored.IsHalfLoaded() || listedAreas_.contains(GetAreaOf(files))) continue;
        if (!files.IsPrivate() || token_.IsUserLoggedIn()) records_.push_back({stored.GetStoredKind(), files});
    }
}

void ObjectRefresh::LoadListedObjects() {
    QueueHalfLoadedObjects();
    // Domain parameters first: they register the S-boxes that keys name.
    std::stable_partition(records_.begin(), records_.end(),
                          [](const Record& record) { return record.kind == StoredKind::kGostDomainParams; });
    for (const Record& record : records_) {
        if (const ulpk::StorageObjectPtr fresh = LoadObject(record)) seen_.insert(TakeIn(fresh, record));
    }
}

/// An object that fails to load is still shown, as far as it got, so that it can be destroyed.
ulpk::StorageObjectPtr ObjectRefresh::LoadObject(const Record& theRecord) {
    ulpk::StorageObjectPtr object = catalogue_.NewStoredObject(theRecord.kind);
    if (!object) return nullptr;
    object->SetOwner(token_.shared_from_this());
    object->SetPrivacy(theRecord.files.IsPrivate() ? ulpk::Privacy::kPrivate : ulpk::Privacy::kPublic);
    object->SetLifetime(ulpk::Lifetime::kToken);
    TokenStoredObject& stored = *TokenStoredObject::Of(*object);
    stored.SetDataFileIds(theRecord.files);
    try {
        stored.Load();
    } catch (const DeviceException&) {
        failedAreas_.insert(GetAreaOf(theRecord.files));
        if (const ulpk::ObjectPtr known = slot_.FindObjectByStorageId(theRecord.files))
            TokenStoredObject::Of(*known)->MarkOutdated();
    } catch (const std::exception&) {
        // Its files are damaged, and reading them again would not help.
    }
    return object;
}

CK_OBJECT_HANDLE ObjectRefresh::TakeIn(const ulpk::StorageObjectPtr& theFresh, const Record& theRecord) {
    TokenStoredObject& fresh = *TokenStoredObject::Of(*theFresh);
    const ulpk::ObjectPtr object = slot_.FindObjectByStorageId(theRecord.files);
    TokenStoredObject* known = object ? TokenStoredObject::Of(*object) : nullptr;
    if (known == nullptr || known->GetStoredKind() != fresh.GetStoredKind() ||
        object->GetOwner() != theFresh->GetOwner()) {
        // This also evicts whatever the slot had under these files.
        return slot_.AddObject(theFresh);
    }
    if (known->IsHalfLoaded()) {
        known->RecoverFrom(fresh);
    } else if (!fresh.IsHalfLoaded()) {
        known->UpdateFrom(fresh);
    }
    return object->GetObjectHandle();
}

void ObjectRefresh::RemoveUnlistedObjects() {
    for (const ulpk::ObjectPtr& object : slot_.GetStoredObjects()) {
        const EVisibility area = GetAreaOf(TokenStoredObject::Of(*object)->GetDataFileIds());
        if (listedAreas_.contains(area) && !seen_.contains(object->GetObjectHandle()))
            slot_.RemoveObject(object->GetObjectHandle());
    }
}

}  // namespace orb
