// Attribute rules that protect keys and trust, shared by several object classes.
#pragma once

#include "framework/object/tok_storage_object.h"

namespace ulpk {

/// Only the security officer may hand out trust. A flag found on the token is taken as it is.
void CheckTrustAllowed(const TokObject& theObject, const AttributeHolder& theEntry);

/// CKA_TRUSTED: given at creation, under CheckTrustAllowed, and never changed.
template <auto Getter, auto Setter>
constexpr AttributeRule TrustedAttribute() {
    return Attribute<Getter>(CKA_TRUSTED).ReadOnly().OnInit([](TokObject& object, const AttributeHolder& entry) {
        CheckTrustAllowed(object, entry);
        rule::Set<Setter>(object, entry);
    });
}

/// A flag that, after creation, can be set only to its safe value.
template <auto Getter, auto Setter, bool SafeValue>
constexpr AttributeRule OneWayAttribute(CK_ATTRIBUTE_TYPE theType) {
    return Attribute<Getter, Setter>(theType).OnChange([](TokObject& object, const AttributeHolder& entry) -> CK_RV {
        return entry.EqualsBool(SafeValue) ? rule::Change<Setter>(object, entry) : CKR_ATTRIBUTE_VALUE_INVALID;
    });
}

namespace rule {

/// A trusted key keeps its material, or the trust would pass to another key.
template <auto Setter>
CK_RV ChangeKeyMaterial(TokObject& theKey, const AttributeHolder& theEntry) {
    if (static_cast<const ClassOf<Setter>&>(theKey).IsTrusted()) return CKR_ATTRIBUTE_READ_ONLY;
    return Change<Setter>(theKey, theEntry);
}

/// One of the key's flags promises that nobody learns its value through the module, the holder of the PIN included.
template <class Key>
bool HidesValue(const Key& theKey) {
    return theKey.IsSensitive() || theKey.IsAlwaysSensitive() || !theKey.IsExtractable() || theKey.IsNeverExtractable();
}

/// Gives a secret only when none of the key's flags protects it.
template <auto Getter>
CK_RV ReadSecret(const TokObject& theKey, AttributeHolder& theEntry) {
    const auto& key = static_cast<const ClassOf<Getter>&>(theKey);
    if (!HidesValue(key) && key.IsIntact()) return Read<Getter>(theKey, theEntry);
    theEntry.SetUnavailable();
    return CKR_ATTRIBUTE_SENSITIVE;
}

}  // namespace rule

/// What a public key computes with: a modulus, a curve, a point.
template <auto Getter, auto Setter>
constexpr AttributeRule KeyMaterialAttribute(CK_ATTRIBUTE_TYPE theType) {
    return Attribute<Getter, Setter>(theType).OnChange(rule::ChangeKeyMaterial<Setter>);
}

/// A secret of a private or secret key. No search can probe it.
template <auto Getter, auto Setter>
constexpr AttributeRule SecretAttribute(CK_ATTRIBUTE_TYPE theType) {
    return AttributeRule{theType}.OnRead(rule::ReadSecret<Getter>).OnInit(rule::Set<Setter>).ReadOnly().NeverMatching();
}

}  // namespace ulpk
