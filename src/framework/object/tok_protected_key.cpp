// The attributes that private and secret keys share.
#include "framework/object/tok_protected_key.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokProtectedKey;

/// The key's history sets these two; a host's template may only agree with it (CheckHistory). The token's file tells
/// the history of a stored key, and a copy has its source's, which the copy's template may repeat. Nothing changes
/// them later.
template <auto Getter, auto Setter>
constexpr AttributeRule HistoryAttribute(CK_ATTRIBUTE_TYPE theType) {
    return Attribute<Getter>(theType)
        .OnInit([](TokObject& key, const AttributeHolder& entry) {
            if (entry.IsStored()) rule::Set<Setter>(key, entry);
        })
        .OnChange([](TokObject& key, const AttributeHolder& entry) {
            const bool repeatsInACopy = static_cast<const Key&>(key).IsCopying() && rule::Equals<Getter>(key, entry);
            return repeatsInACopy ? CKR_OK : CKR_ATTRIBUTE_READ_ONLY;
        });
}

constexpr AttributeRule kRules[] = {
    Attribute<&Key::IsDecrypt, &Key::SetDecrypt>(CKA_DECRYPT),
    Attribute<&Key::IsSign, &Key::SetSign>(CKA_SIGN),
    Attribute<&Key::IsUnwrap, &Key::SetUnwrap>(CKA_UNWRAP),
    OneWayAttribute<&Key::IsSensitive, &Key::SetSensitive, true>(CKA_SENSITIVE),
    OneWayAttribute<&Key::IsExtractable, &Key::SetExtractable, false>(CKA_EXTRACTABLE),
    OneWayAttribute<&Key::IsWrapWithTrusted, &Key::SetWrapWithTrusted, true>(CKA_WRAP_WITH_TRUSTED),
    HistoryAttribute<&Key::IsAlwaysSensitive, &Key::SetAlwaysSensitive>(CKA_ALWAYS_SENSITIVE),
    HistoryAttribute<&Key::IsNeverExtractable, &Key::SetNeverExtractable>(CKA_NEVER_EXTRACTABLE),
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

void CheckKeyHistory(const TokObject& theObject, const AttributeTemplate& theTemplate) {
    if (const auto* key = dynamic_cast<const TokProtectedKey*>(&theObject)) key->CheckHistory(theTemplate);
}

}  // namespace ulpk
