// The attributes of an RSA public key, and what its creation template must hold.
#include "objects/rsa/generic_public_key.h"

#include "framework/object/protection_rules.h"
#include "objects/rsa/rsa_parameters.h"

namespace ulpk {
namespace {

using Key = TokRsaPublicKey;

constexpr AttributeRule kRules[] = {
    KeyMaterialAttribute<&Key::GetModulus, &Key::SetModulus>(CKA_MODULUS),
    // Of all new keys only a generated one has this entry, and its modulus was made to that size.
    Attribute<&Key::GetModulusBits, &Key::SetModulusBits>(CKA_MODULUS_BITS).IgnoredAtInit(),
    Attribute<&Key::GetPublicExponent, &Key::SetPublicExponent>(CKA_PUBLIC_EXPONENT),
};

}  // namespace

constinit const AttributeLevel TokRsaPublicKey::kAttributes{kRules, &TokPublicKey::kAttributes};

void TokRsaPublicKey::Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    Require(!theTemplate.Has(CKA_MODULUS_BITS), CKR_TEMPLATE_INCONSISTENT,
            "RsaPublicKey: CKA_MODULUS_BITS should not be set");
    Require(theTemplate.Has(CKA_PUBLIC_EXPONENT) && theTemplate.Has(CKA_MODULUS), CKR_TEMPLATE_INCOMPLETE);
    InitWithDefaultUsage(theOwner, theTemplate);
}

void TokRsaPublicKey::Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    for (const CK_ATTRIBUTE_TYPE usage : {CKA_ENCRYPT, CKA_VERIFY, CKA_VERIFY_RECOVER})
        theTemplate.AddMissing(AttributeHolder::OfBool(usage, true));
    TokPublicKey::Init(theOwner, theTemplate);
}

CK_RV TokRsaPublicKey::SetAttributeValue(AttributeTemplate& theTemplate) {
    // Beside a new modulus the size speaks of that one, whichever entry comes first.
    if (theTemplate.Has(CKA_MODULUS) && theTemplate.Has(CKA_MODULUS_BITS))
        orb::CheckModulusBits(theTemplate.FindBytes(CKA_MODULUS), theTemplate.Take(CKA_MODULUS_BITS)->GetULong());
    return TokPublicKey::SetAttributeValue(theTemplate);
}

}  // namespace ulpk
