// The attributes of a GOST key.
#include "objects/gost/generic_secret_key.h"

#include <algorithm>

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokUAGostSecretKey;

CK_RV ReadAsUnknown(const TokObject&, AttributeHolder& theEntry) {
    theEntry.SetUnavailable();
    return CKR_ATTRIBUTE_TYPE_INVALID;
}

/// Under an S-box that the host chose, ciphertexts tell a key that it may not read. So a protected key keeps the one
/// that it was made with.
CK_RV ChangeSBox(TokObject& theKey, const AttributeHolder& theEntry) {
    const auto& key = static_cast<const Key&>(theKey);
    const bool isSame = std::ranges::equal(theEntry.GetBufferOrEmpty(), pel::ByteView(key.GetGostParams()));
    if (rule::HidesValue(key) && !isSame) return CKR_ATTRIBUTE_READ_ONLY;
    return rule::ChangeKeyMaterial<&Key::SetGostParams>(theKey, theEntry);
}

constexpr AttributeRule kRules[] = {
    SecretAttribute<&Key::GetValue, &Key::SetValue>(CKA_VALUE).OnChange(rule::ChangeKeyMaterial<&Key::SetValue>),
    Attribute<&Key::GetValueLen>(CKA_VALUE_LEN).RefusedAtInit<CKR_ATTRIBUTE_READ_ONLY>().ReadOnly(),
    Attribute<&Key::GetGostParams, &Key::SetGostParams>(CKA_GOST_SBOXES).OnChange(ChangeSBox),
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
