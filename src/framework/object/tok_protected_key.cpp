// The attributes that private and secret keys share.
#include "framework/object/tok_protected_key.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokProtectedKey;

/// Only the key's history sets these, in Settle, which also weighs what a template says of them. So a copy's template
/// is let through here, to be weighed once the copy has all its values; nothing changes them later.
template <auto Getter>
constexpr AttributeRule HistoryAttribute(CK_ATTRIBUTE_TYPE theType) {
    return Attribute<Getter>(theType).IgnoredAtInit().OnChange([](TokObject& key, const AttributeHolder&) {
        return static_cast<const Key&>(key).IsCopying() ? CKR_OK : CKR_ATTRIBUTE_READ_ONLY;
    });
}

/// The history that a stored key's file tells.
void SetStoredHistory(Key& theKey, const AttributeTemplate& theStored) {
    if (const std::optional<bool> flag = theStored.FindBool(CKA_ALWAYS_SENSITIVE)) theKey.SetAlwaysSensitive(*flag);
    if (const std::optional<bool> flag = theStored.FindBool(CKA_NEVER_EXTRACTABLE)) theKey.SetNeverExtractable(*flag);
}

constexpr AttributeRule kRules[] = {
    Attribute<&Key::IsDecrypt, &Key::SetDecrypt>(CKA_DECRYPT),
    Attribute<&Key::IsSign, &Key::SetSign>(CKA_SIGN),
    Attribute<&Key::IsUnwrap, &Key::SetUnwrap>(CKA_UNWRAP),
    OneWayAttribute<&Key::IsSensitive, &Key::SetSensitive, true>(CKA_SENSITIVE),
    OneWayAttribute<&Key::IsExtractable, &Key::SetExtractable, false>(CKA_EXTRACTABLE),
    OneWayAttribute<&Key::IsWrapWithTrusted, &Key::SetWrapWithTrusted, true>(CKA_WRAP_WITH_TRUSTED),
    HistoryAttribute<&Key::IsAlwaysSensitive>(CKA_ALWAYS_SENSITIVE),
    HistoryAttribute<&Key::IsNeverExtractable>(CKA_NEVER_EXTRACTABLE),
    AttributeRule{CKA_UNWRAP_TEMPLATE}.ReadOnly(),
};

}  // namespace

constinit const AttributeLevel TokProtectedKey::kAttributes{kRules, &TokKey::kAttributes};

void TokProtectedKey::CheckHistory(const AttributeTemplate& theTemplate) const {
    const std::pair<CK_ATTRIBUTE_TYPE, bool> history[] = {{CKA_ALWAYS_SENSITIVE, IsAlwaysSensitive()},
                                                          {CKA_NEVER_EXTRACTABLE, IsNeverExtractable()}};
    for (const auto& [type, value] : history)
        Require(theTemplate.FindBool(type).value_or(value) == value, CKR_ATTRIBUTE_READ_ONLY);
}

void TokProtectedKey::Settle(Origin theOrigin, const AttributeTemplate& theTemplate) {
    if (theOrigin == Origin::kLoaded) {
        SetStoredHistory(*this, theTemplate);
        return;
    }
    // The host knows a value that it gave, and the key has not been made here.
    if (theOrigin != Origin::kMade && theTemplate.Has(CKA_VALUE)) {
        SetAlwaysSensitive(false);
        SetNeverExtractable(false);
        SetLocal(false);
    }
    // A change that names the history has been refused already.
    if (theOrigin != Origin::kChanged) CheckHistory(theTemplate);
}

}  // namespace ulpk
