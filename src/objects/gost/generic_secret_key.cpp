// The attributes of a GOST key.
#include "objects/gost/generic_secret_key.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokUAGostSecretKey;

CK_RV ReadAsUnknown(const TokObject&, AttributeHolder& theEntry) {
    theEntry.SetUnavailable();
    return CKR_ATTRIBUTE_TYPE_INVALID;
}

constexpr AttributeRule kRules[] = {
    SecretAttribute<&Key::GetValue, &Key::SetValue>(CKA_VALUE).OnChange(rule::ChangeKeyMaterial<&Key::SetValue>),
    Attribute<&Key::GetValueLen>(CKA_VALUE_LEN).RefusedAtInit<CKR_ATTRIBUTE_READ_ONLY>().ReadOnly(),
    KeyMaterialAttribute<&Key::GetGostParams, &Key::SetGostParams>(CKA_GOST_SBOXES),
    AttributeRule{CKA_CHECK_VALUE}.OnRead(ReadAsUnknown).NeverMatching(),
};

}  // namespace

constinit const AttributeLevel TokUAGostSecretKey::kAttributes{kRules, &TokSecretKey::kAttributes};

void TokUAGostSecretKey::Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    InitWithDefaultUsage(theOwner, theTemplate);
    Require(!IsSensitiveInPublic(), CKR_TEMPLATE_INCONSISTENT);
}

CK_RV TokUAGostSecretKey::SetAttributeValue(AttributeTemplate& theTemplate) {
    // A key that an older version left so may still be relabelled; its value is in the public file already.
    const bool wasSensitiveInPublic = IsSensitiveInPublic() && !IsCopying();
    const CK_RV result = TokSecretKey::SetAttributeValue(theTemplate);
    if (result != CKR_OK || wasSensitiveInPublic || !IsSensitiveInPublic()) return result;
    return IsCopying() ? CKR_TEMPLATE_INCONSISTENT : CKR_ATTRIBUTE_VALUE_INVALID;
}

}  // namespace ulpk
