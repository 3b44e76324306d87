// The attributes that every secret key has.
#include "framework/object/tok_secret_key.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokSecretKey;

// Adds the secret-key rules to those of TokProtectedKey; the two template attributes never match,
// so a search that names either one finds no secret key.
constexpr AttributeRule kRules[] = {
    Attribute<&Key::IsEncrypt, &Key::SetEncrypt>(CKA_ENCRYPT),
    Attribute<&Key::IsVerify, &Key::SetVerify>(CKA_VERIFY),
    Attribute<&Key::IsWrap, &Key::SetWrap>(CKA_WRAP),
    Attribute<&Key::GetCheckValue, &Key::SetCheckValue>(CKA_CHECK_VALUE),
    TrustedAttribute<&Key::IsTrusted, &Key::SetTrusted>(),
    AttributeRule{CKA_WRAP_TEMPLATE}.NeverMatching(),
    AttributeRule{CKA_UNWRAP_TEMPLATE}.NeverMatching(),
};

}  // namespace

// The base also has a rule for CKA_UNWRAP_TEMPLATE; the one here is found first.
constinit const AttributeLevel TokSecretKey::kAttributes{kRules, &TokProtectedKey::kAttributes};

}  // namespace ulpk
