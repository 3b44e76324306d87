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

void TokUAGostSecretKey::Settle(Origin theOrigin, const AttributeTemplate& theTemplate) {
    TokSecretKey::Settle(theOrigin, theTemplate);
    if (!IsInPublicFile()) return;
    switch (theOrigin) {
        case Origin::kLoaded:
            // An older version stored such keys. They stay usable, but their value has always been in the clear.
            SetAlwaysSensitive(false);
            SetNeverExtractable(false);
            return;
        case Origin::kChanged:
            Require(!theTemplate.IsTrue(CKA_SENSITIVE) && theTemplate.FindBool(CKA_EXTRACTABLE) != false,
                    CKR_ATTRIBUTE_VALUE_INVALID);
            return;
        case Origin::kMade:
        case Origin::kCopied:
            Require(!rule::HidesValue(*this), CKR_TEMPLATE_INCONSISTENT);
            return;
    }
}

}  // namespace ulpk
