// The attributes that every public key has.
#include "framework/object/tok_public_key.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokPublicKey;

// Adds the public-key rules to those of TokKey, with CKA_TRUSTED left out of the listed attributes
// and a change of CKA_WRAP_TEMPLATE answered by CKR_ATTRIBUTE_TYPE_INVALID instead of the usual
// CKR_ATTRIBUTE_READ_ONLY.
constexpr AttributeRule kRules[] = {
    Attribute<&Key::GetSubject, &Key::SetSubject>(CKA_SUBJECT),
    Attribute<&Key::IsEncrypt, &Key::SetEncrypt>(CKA_ENCRYPT),
    Attribute<&Key::IsVerify, &Key::SetVerify>(CKA_VERIFY),
    Attribute<&Key::IsVerifyRecover, &Key::SetVerifyRecover>(CKA_VERIFY_RECOVER),
    Attribute<&Key::IsWrap, &Key::SetWrap>(CKA_WRAP),
    TrustedAttribute<&Key::IsTrusted, &Key::SetTrusted>().Unlisted(),
    AttributeRule{CKA_WRAP_TEMPLATE}.RefusedAtChange<CKR_ATTRIBUTE_TYPE_INVALID>(),
};

}  // namespace

// The chain bypasses TokProtectedKey, so no rule for CKA_SENSITIVE or CKA_EXTRACTABLE comes from
// it.
constinit const AttributeLevel TokPublicKey::kAttributes{kRules, &TokKey::kAttributes};

}  // namespace ulpk
