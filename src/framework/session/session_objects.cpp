// Reading, changing and destroying existing objects.
#include "framework/session/session_frame.h"
#include "support/system.h"

namespace ulpk {
namespace {

// 60 pauses of 250 milliseconds make a wait of about 15 seconds at the longest; the look after the
// last pause refuses if the object is still in use.
constexpr int kDestroyChecks = 60;
constexpr uint32_t kDestroyPauseMilliseconds = 250;

}  // namespace

// An unknown handle and an object that is no storage object get the same answer, because the cast
// of a null pointer is null too.
StorageObjectPtr SessionFrame::FindStorageObject(CK_OBJECT_HANDLE theHandle) const {
    auto object = std::dynamic_pointer_cast<TokStorageObject>(RequireSlot()->FindObject(theHandle));
    if (!object) throw Exception(CKR_OBJECT_HANDLE_INVALID);
    return object;
}

StorageObjectPtr SessionFrame::FindDestroyableObject(CK_OBJECT_HANDLE theHandle) const {
    StorageObjectPtr object = FindStorageObject(theHandle);
    RequireReadWrite(object->IsTokenObject());
    RequireLogin(object->IsPrivateObject());
    Require(object->GetLifetime() <= Lifetime::kToken, CKR_OBJECT_HANDLE_INVALID);
    // A token object needs a login even when it is public; the login check above covers private
    // objects of either kind.
    RequireLogin(object->IsTokenObject());
    return object;
}

// Only the calling thread could end this session's own operations, and that thread would be asleep.
void SessionFrame::AwaitDestruction(CK_OBJECT_HANDLE theHandle, bool theHostHasThreads) const {
    const StorageObjectPtr object = FindDestroyableObject(theHandle);
    // Counted once, since this session's uses cannot end during the wait. With three uses, two of
    // them its own, the loop waits for the third; once that ends, 2 > 2 is false and the answer is
    // CKR_CANT_LOCK without further pauses.
    const uint32_t ownUses = work_.operations.CountUsesOf(*object);
    for (int check = 0; object->IsInUse(); ++check) {
        const bool mayEnd = theHostHasThreads && object->GetUseCount() > ownUses;
        Require(mayEnd && check < kDestroyChecks, CKR_CANT_LOCK);
        qor::SleepMilliseconds(kDestroyPauseMilliseconds);
    }
}

void SessionFrame::DestroyObject(CK_OBJECT_HANDLE theHandle) {
    // The handle is looked up and checked afresh, as a wait in AwaitDestruction may have given
    // other threads time to change things. CheckDestruction can still refuse here, before the
    // session forgets the object.
    FindDestroyableObject(theHandle)->CheckDestruction();
    ForgetSessionObject(theHandle);
    RequireSlot()->DestroyObject(theHandle, true);
}

CK_RV SessionFrame::GetAttributeValue(CK_OBJECT_HANDLE theHandle, AttributeTemplate& theTemplate) const {
    const SlotPtr slot = RequireSlot();
    slot->CheckTemplateArgument(theTemplate);
    const ObjectPtr object = slot->FindObject(theHandle);
    // A private object without a login answers exactly like an unknown handle, so the host does
    // not learn that it exists.
    if (!object || (object->IsPrivateObject() && !IsLoggedIn())) return CKR_OBJECT_HANDLE_INVALID;
    return object->GetAttributeValue(theTemplate);
}

void SessionFrame::CheckObjectAccess(const TokStorageObject& theObject) const {
    Require(!theObject.IsPrivateObject() || IsLoggedIn(), CKR_OBJECT_HANDLE_INVALID);
    RequireLogin(theObject.IsTokenObject());
    Require(theObject.IsModifiable(), CKR_ATTRIBUTE_READ_ONLY);
}

CK_RV SessionFrame::SetAttributeValue(CK_OBJECT_HANDLE theHandle, AttributeTemplate& theTemplate) {
    RequireSlot()->CheckNewValues(theTemplate);
    const StorageObjectPtr object = FindStorageObject(theHandle);
    CheckObjectAccess(*object);
    RequireReadWrite(object->IsTokenObject());
    CheckCreateTemplate(theTemplate);
    Require(object->IsIntact(), CKR_DEVICE_ERROR);

    // All or nothing: a refused change leaves every value as it was, here as on the token.
    const auto restoreValues = object->TakeSnapshot();
    CK_RV result = CKR_OK;
    try {
        result = object->SetAttributeValue(theTemplate);
        if (result == CKR_OK) object->Settle(Origin::kChanged, theTemplate);
        // Saving comes last, when the new values are settled. If the token throws, the catch below
        // puts the old values back in memory.
        if (result == CKR_OK && object->IsTokenObject()) RequireToken()->SaveObject(*object);
    } catch (...) {
        restoreValues();
        throw;
    }
    // A refusal can also come as a return code, which the catch does not see.
    if (result != CKR_OK) restoreValues();
    return result;
}

CK_ULONG SessionFrame::GetObjectSize(CK_OBJECT_HANDLE theHandle) const {
    const StorageObjectPtr object = FindStorageObject(theHandle);
    Require(!object->IsPrivateObject() || IsLoggedIn(), CKR_OBJECT_HANDLE_INVALID);
    return object->GetSize();
}

}  // namespace ulpk
