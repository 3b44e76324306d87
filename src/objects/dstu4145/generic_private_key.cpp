// The attributes of a DSTU 4145 private key, and what its template must hold.
#include "objects/dstu4145/generic_private_key.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokUASgnPrivateKey;

constexpr AttributeRule kRules[] = {
    Attribute<&Key::GetEcParams, &Key::SetEcParams>(CKA_EC_PARAMS).ReadOnly(),
    SecretAttribute<&Key::GetValue, &Key::SetValue>(CKA_VALUE),
};

}  // namespace

constinit const AttributeLevel TokUASgnPrivateKey::kAttributes{kRules, &TokPrivateKey::kAttributes};

void TokUASgnPrivateKey::Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    // Comes before the common initialisation, which is not meant to handle the secret. A derived
    // class that imports the value must read it before it calls this method.
    theTemplate.Take(CKA_VALUE);
    InitWithDefaultUsage(theOwner, theTemplate);
}

void TokUASgnPrivateKey::Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    // Fills a gap only: a CKA_SIGN of false from the host stays false. The default has to be in
    // place before the base Init runs.
    theTemplate.AddMissing(AttributeHolder::OfBool(CKA_SIGN, true));
    TokPrivateKey::Init(theOwner, theTemplate);
    Require(theTemplate.Has(CKA_EC_PARAMS), CKR_TEMPLATE_INCOMPLETE);
}

}  // namespace ulpk
