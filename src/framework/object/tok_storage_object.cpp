// The attributes that every storage object has.
#include "framework/object/tok_storage_object.h"

namespace ulpk {
namespace {

using Object = TokStorageObject;

// Holds the rules for storage, privacy, label, modifiability and copying, and fills a new object
// from its template. A copy starts with CopyStoredObjectHeader, which opens a period in which its
// template may change attributes that are otherwise fixed; EndCopy closes it.
void SetToken(TokObject& theObject, const AttributeHolder& theEntry) {
    theObject.SetLifetime(theEntry.GetBool() ? Lifetime::kToken : Lifetime::kSession);
}

void SetPrivate(TokObject& theObject, const AttributeHolder& theEntry) {
    theObject.SetPrivacy(theEntry.GetBool() ? Privacy::kPrivate : Privacy::kPublic);
}

template <AttributeRule::Init Set>
CK_RV ChangeInCopyOnly(TokObject& theObject, const AttributeHolder& theEntry) {
    if (!rule::Get<&Object::IsCopying>(theObject)) return CKR_ATTRIBUTE_READ_ONLY;
    Set(theObject, theEntry);
    return CKR_OK;
}

// Setting false is always allowed, but true only in a fresh copy, so a key once barred from
// copying stays so.
CK_RV ChangeCopyable(TokObject& theObject, const AttributeHolder& theEntry) {
    if (theEntry.GetBool() && !rule::Get<&Object::IsCopying>(theObject)) return CKR_ATTRIBUTE_READ_ONLY;
    return rule::Change<&Object::SetCopyable>(theObject, theEntry);
}

constexpr AttributeRule kRules[] = {
    Attribute<&Object::IsTokenObject>(CKA_TOKEN).OnInit(SetToken).OnChange(ChangeInCopyOnly<SetToken>),
    Attribute<&Object::IsPrivateObject>(CKA_PRIVATE).OnInit(SetPrivate).OnChange(ChangeInCopyOnly<SetPrivate>),
    Attribute<&Object::GetLabel, &Object::SetLabel>(CKA_LABEL),
    Attribute<&Object::IsModifiable, &Object::SetModifiable>(CKA_MODIFIABLE)
        .OnChange(ChangeInCopyOnly<rule::Set<&Object::SetModifiable>>),
    Attribute<&Object::IsCopyable, &Object::SetCopyable>(CKA_COPYABLE).OnChange(ChangeCopyable),
};

}  // namespace

constinit const AttributeLevel TokStorageObject::kAttributes{kRules, &TokObject::kAttributes};

void TokStorageObject::Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    // The owner comes first because CheckTrustAllowed asks it for the login state when an entry
    // sets CKA_TRUSTED.
    SetOwner(theOwner);
    for (const AttributeHolder& entry : theTemplate) {
        if (!entry.IsUsed()) InitAttribute(entry);
    }
}

void TokStorageObject::DecUse() {
    uint32_t count = useCount_;
    // A failed exchange reloads count, and the test for zero is then repeated. Without that test,
    // 0 would wrap to 4294967295 and the object would seem in use.
    while (count > 0 && !useCount_.compare_exchange_weak(count, count - 1)) {
    }
}

void TokStorageObject::CopyStoredObjectHeader(const TokStorageObject& theSource) {
    isCopying_ = true;
    CopyIdentityFrom(theSource);
    // A copy of a kBuiltIn object becomes kToken, while a kSession source gives a kSession copy.
    lifetime_ = theSource.IsTokenObject() ? Lifetime::kToken : theSource.GetLifetime();
    privacy_ = theSource.GetPrivacy();
}

}  // namespace ulpk
