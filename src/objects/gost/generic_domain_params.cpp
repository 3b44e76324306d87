// The attributes of GOST domain parameters.
#include "objects/gost/generic_domain_params.h"

namespace ulpk {
namespace {

using Params = TokUAGostDomainParams;

constexpr AttributeRule kRules[] = {
    Attribute<&Params::GetId, &Params::SetId>(CKA_ID),
    Attribute<&Params::GetGostParams, &Params::SetGostParams>(CKA_GOST_SBOXES),
};

}  // namespace

constinit const AttributeLevel TokUAGostDomainParams::kAttributes{kRules, &TokDomainParams::kAttributes};

}  // namespace ulpk
