// The attribute of DSTU 4145 domain parameters.
#include "objects/dstu4145/generic_domain_params.h"

namespace ulpk {
namespace {

constexpr AttributeRule kRules[] = {
    Attribute<&TokUASgnDomainParams::GetEcParams, &TokUASgnDomainParams::SetEcParams>(CKA_EC_PARAMS).ReadOnly(),
};

}  // namespace

constinit const AttributeLevel TokUASgnDomainParams::kAttributes{kRules, &TokDomainParams::kAttributes};

}  // namespace ulpk
