// Creating and copying objects, and undoing that when the call fails.
#include <utility>

#include "framework/best_effort.h"
#include "framework/object/object_factory.h"
#include "framework/session/session_frame.h"

namespace ulpk {

// Makes objects from templates or by copying, and tracks those of the call in progress in
// newObjects_ until they are committed or rolled back. NewObject and NewObjectOfClass check the
// template, build the object and list it before they apply the template, so that a failure from
// then on leaves it where RollbackNewObjects finds it. RegisterObject then checks the finished
// object, gets its handle from the slot and has it kept by the token or by the session.
void SessionFrame::RequireReadWrite(bool theNeeded, const char* theText) const {
    Require(!theNeeded || !IsReadOnly(), CKR_SESSION_READ_ONLY, theText);
}

// IsLoggedIn counts only the user, so a security officer's login does not satisfy this check.
void SessionFrame::RequireLogin(bool theNeeded, const char* theText) const {
    Require(!theNeeded || IsLoggedIn(), CKR_USER_NOT_LOGGED_IN, theText);
}

bool SessionFrame::CheckCreateTemplate(const AttributeTemplate& theTemplate) const {
    const bool isToken = theTemplate.IsTrue(CKA_TOKEN);
    RequireReadWrite(isToken);
    RequireLogin(isToken);
    RequireLogin(theTemplate.IsTrue(CKA_PRIVATE));
    return isToken;
}

void SessionFrame::CheckTemplate(const AttributeTemplate& theTemplate) const {
    RequireSlot()->CheckNewValues(theTemplate);
    CheckCreateTemplate(theTemplate);
}

StorageObjectPtr SessionFrame::NewObject(AttributeTemplate& theTemplate, bool theCreate) {
    RequireSlot()->CheckNewValues(theTemplate);
    // A template without CKA_CLASS gets the defaults of a data object.
    theTemplate.AddCreationDefaults(theTemplate.FindULong(CKA_CLASS).value_or(CKO_DATA));
    CheckCreateTemplate(theTemplate);

    StorageObjectPtr object = ObjectFactory::Instance().Create(theTemplate);
    if (!object) throw Exception(CKR_TEMPLATE_INCOMPLETE);
    AddNewObject(object);
    object->InitDefaults();
    theTemplate.ClearUsed();
    // With theCreate false the object holds only its defaults here, and the template's values are
    // not yet applied.
    if (theCreate) object->Create(RequireToken(), theTemplate);
    return object;
}

CK_OBJECT_HANDLE SessionFrame::CreateObject(AttributeTemplate& theTemplate) {
    // NewObject repeats this check after it has added defaults. Running it first on the template
    // as given makes a missing login or a read-only session win over a bad value.
    CheckCreateTemplate(theTemplate);
    return RegisterObject(NewObject(theTemplate, true), theTemplate, Origin::kMade);
}

StorageObjectPtr SessionFrame::NewObjectOfClass(const TokStorageObject& theSource, AttributeTemplate& theTemplate) {
    RequireSlot()->CheckNewValues(theTemplate);
    // A copy keeps the class of its source, so even naming the same class is refused.
    Require(!theTemplate.Has(CKA_CLASS), CKR_ATTRIBUTE_TYPE_INVALID);
    CheckCreateTemplate(theTemplate);

    auto copy = std::static_pointer_cast<TokStorageObject>(theSource.Copy());
    if (!copy) throw Exception(CKR_TEMPLATE_INCOMPLETE);
    AddNewObject(copy);
    theTemplate.ClearUsed();
    // The code is held back so that EndCopy also runs after a refused attribute; only then does
    // RequireOk throw.
    const CK_RV result = copy->SetAttributeValue(theTemplate);
    copy->EndCopy();
    RequireOk(result);
    return copy;
}

CK_OBJECT_HANDLE SessionFrame::CopyObject(CK_OBJECT_HANDLE theHandle, AttributeTemplate& theTemplate) {
    const StorageObjectPtr source = FindStorageObject(theHandle);
    // Copying a private token object needs a read-write session even if the copy is to be a
    // session object.
    RequireReadWrite(source->IsPrivateObject() && source->IsTokenObject());
    RequireLogin(source->IsPrivateObject());
    // NewObjectOfClass checks these again, but here they come before the answer that the source
    // may not be copied.
    RequireReadWrite(theTemplate.IsTrue(CKA_TOKEN));
    RequireLogin(theTemplate.IsTrue(CKA_PRIVATE));
    Require(source->IsCopyable(), CKR_COPY_PROHIBITED);
    Require(source->IsIntact(), CKR_DEVICE_ERROR);
    return RegisterObject(NewObjectOfClass(*source, theTemplate), theTemplate, Origin::kCopied);
}

/// The checks run on the values that the object really took.
CK_OBJECT_HANDLE SessionFrame::RegisterObject(const StorageObjectPtr& theObject, const AttributeTemplate& theTemplate,
                                              Origin theOrigin, Refusals theRefusals) {
    AddNewObject(theObject);
    theObject->Settle(theOrigin, theTemplate);
    // The template alone does not decide this: one without CKA_PRIVATE passes the earlier check,
    // yet the object may have turned out private.
    RequireReadWrite(theObject->IsTokenObject(), theRefusals.readOnly);
    RequireLogin(theObject->IsPrivateObject(), theRefusals.notLoggedIn);
    RequireLogin(theObject->IsTokenObject());
    // The handle must exist before KeepObject, which records a session object by its handle.
    const CK_OBJECT_HANDLE handle = RequireSlot()->AddObject(theObject);
    KeepObject(*theObject);
    return handle;
}

void SessionFrame::KeepObject(TokObject& theObject) {
    if (theObject.IsTokenObject()) {
        RequireToken()->SaveObject(theObject);
    } else {
        // SettleReset destroys the objects in this set when the session closes.
        AddSessionObject(theObject.GetObjectHandle());
    }
}

void SessionFrame::AddNewObject(const ObjectPtr& theObject) {
    if (theObject && std::ranges::count(newObjects_, theObject) == 0) newObjects_.push_back(theObject);
}

/// The slot hears of a token object again now, because it got its files after it got its handle.
void SessionFrame::CommitNewObjects() {
    const SlotPtr slot = RequireSlot();
    for (const ObjectPtr& object : newObjects_) {
        if (object->GetLifetime() == Lifetime::kToken) slot->OnObjectAdded(object);
    }
    // Reached only if no call to the slot threw; otherwise the list stays whole for a rollback.
    newObjects_.clear();
}

/// Commits nothing: that would put on the token what the failed call has queued for its other objects.
void SessionFrame::RollbackNewObjects() noexcept {
    // The exchange empties the list first, so the objects are not rolled back a second time.
    for (const ObjectPtr& object : std::exchange(newObjects_, {})) {
        // Without this, closing the session would try to destroy the same handle again. Erasing a
        // handle that is not in the set does nothing.
        ForgetSessionObject(object->GetObjectHandle());
        BestEffort([&] { RequireSlot()->DestroyObject(object->GetObjectHandle(), false); });
    }
}

}  // namespace ulpk
