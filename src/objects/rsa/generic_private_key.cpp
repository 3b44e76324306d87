// The attributes of an RSA private key, and what its creation template must hold.
#include "objects/rsa/generic_private_key.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokRsaPrivateKey;

// Binds the RSA attributes of a private key to their accessors, and settles what a template must
// hold and which usages it gets by default. The rules form one level, chained to that of
// TokPrivateKey. Create checks the template before any of it is applied, while Init only fills in
// usages and passes on to the base.
constexpr AttributeRule kRules[] = {
    Attribute<&Key::GetModulus, &Key::SetModulus>(CKA_MODULUS).ReadOnly(),
    Attribute<&Key::GetModulusBits>(CKA_MODULUS_BITS).IgnoredAtInit().ReadOnly(),
    Attribute<&Key::GetPublicExponent, &Key::SetPublicExponent>(CKA_PUBLIC_EXPONENT).ReadOnly(),
    SecretAttribute<&Key::GetPrivateExponent, &Key::SetPrivateExponent>(CKA_PRIVATE_EXPONENT),
    SecretAttribute<&Key::GetPrime1, &Key::SetPrime1>(CKA_PRIME_1),
    SecretAttribute<&Key::GetPrime2, &Key::SetPrime2>(CKA_PRIME_2),
    SecretAttribute<&Key::GetExponent1, &Key::SetExponent1>(CKA_EXPONENT_1),
    SecretAttribute<&Key::GetExponent2, &Key::SetExponent2>(CKA_EXPONENT_2),
    SecretAttribute<&Key::GetCoefficient, &Key::SetCoefficient>(CKA_COEFFICIENT),
};

}  // namespace

constinit const AttributeLevel TokRsaPrivateKey::kAttributes{kRules, &TokPrivateKey::kAttributes};

void TokRsaPrivateKey::Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    // The size follows from the modulus, so a creation template may not state it as well.
    Require(!theTemplate.Has(CKA_MODULUS_BITS), CKR_TEMPLATE_INCONSISTENT,
            "RsaPrivateKey: CKA_MODULUS_BITS should not be set");
    // Only these two are demanded here; the primes and the other CRT values may be absent.
    Require(theTemplate.Has(CKA_PRIVATE_EXPONENT) && theTemplate.Has(CKA_MODULUS), CKR_TEMPLATE_INCOMPLETE);
    InitWithDefaultUsage(theOwner, theTemplate);
}

void TokRsaPrivateKey::Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    // Runs before the base Init, which then sees the added entries like the host's own. A template
    // with only CKA_SIGN set to false keeps that and gains the other two as true.
    for (const CK_ATTRIBUTE_TYPE usage : {CKA_DECRYPT, CKA_SIGN, CKA_SIGN_RECOVER})
        theTemplate.AddMissing(AttributeHolder::OfBool(usage, true));
    TokPrivateKey::Init(theOwner, theTemplate);
}

}  // namespace ulpk
