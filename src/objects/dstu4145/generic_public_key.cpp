// The attributes of a DSTU 4145 public key, and what its template must hold.
#include "objects/dstu4145/generic_public_key.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Key = TokUASgnPublicKey;

constexpr AttributeRule kRules[] = {
    KeyMaterialAttribute<&Key::GetEcParams, &Key::SetEcParams>(CKA_EC_PARAMS),
    KeyMaterialAttribute<&Key::GetEcPoint, &Key::SetEcPoint>(CKA_EC_POINT),
};

}  // namespace

constinit const AttributeLevel TokUASgnPublicKey::kAttributes{kRules, &TokPublicKey::kAttributes};

void TokUASgnPublicKey::Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    // The two checks below stand in Create and not in Init, so a key that is set up through Init
    // alone is not held to them here. The private key differs: it asks for its curve in Init.
    InitWithDefaultUsage(theOwner, theTemplate);
    Require(theTemplate.Has(CKA_EC_PARAMS), CKR_TEMPLATE_INCOMPLETE, "TokUASgnPublicKey: CKA_EC_PARAMS not set");
    Require(theTemplate.Has(CKA_EC_POINT), CKR_TEMPLATE_INCOMPLETE, "TokUASgnPublicKey: CKA_EC_POINT not set");
}

void TokUASgnPublicKey::Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    // Only a missing CKA_VERIFY becomes true; a value from the host is kept. The base Init must
    // come after it to see the default.
    theTemplate.AddMissing(AttributeHolder::OfBool(CKA_VERIFY, true));
    TokPublicKey::Init(theOwner, theTemplate);
}

}  // namespace ulpk
