// The attributes that private and secret keys share.
#include "framework/object/tok_protected_key.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokProtectedKey;

constexpr AttributeRule kRules[] = {
    Attribute<&Key::IsDecrypt, &Key::SetDecrypt>(CKA_DECRYPT),
    Attribute<&Key::IsSign, &Key::SetSign>(CKA_SIGN),
    Attribute<&Key::IsUnwrap, &Key::SetUnwrap>(CKA_UNWRAP),
    OneWayAttribute<&Key::IsSensitive, &Key::SetSensitive, true>(CKA_SENSITIVE),
    OneWayAttribute<&Key::IsExtractable, &Key::SetExtractable, false>(CKA_EXTRACTABLE),
    OneWayAttribute<&Key::IsWrapWithTrusted, &Key::SetWrapWithTrusted, true>(CKA_WRAP_WITH_TRUSTED),
    Attribute<&Key::IsAlwaysSensitive, &Key::SetAlwaysSensitive>(CKA_ALWAYS_SENSITIVE).ReadOnly(),
    Attribute<&Key::IsNeverExtractable, &Key::SetNeverExtractable>(CKA_NEVER_EXTRACTABLE).ReadOnly(),
    AttributeRule{CKA_UNWRAP_TEMPLATE}.ReadOnly(),
};

}  // namespace

constinit const AttributeLevel TokProtectedKey::kAttributes{kRules, &TokKey::kAttributes};

}  // namespace ulpk
