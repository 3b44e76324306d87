// The attributes that all domain parameters have.
#include "framework/object/tok_domain_params.h"

namespace ulpk {
namespace {

constexpr AttributeRule kRules[] = {
    Attribute<&TokDomainParams::GetKeyType>(CKA_KEY_TYPE).IgnoredAtInit(),
    Attribute<&TokDomainParams::IsLocal>(CKA_LOCAL).RefusedAtInit<CKR_ATTRIBUTE_READ_ONLY>(),
};

}  // namespace

constinit const AttributeLevel TokDomainParams::kAttributes{kRules, &TokStorageObject::kAttributes};

}  // namespace ulpk
