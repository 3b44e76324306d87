// The attributes that every key has.
#include "framework/object/tok_key.h"

namespace ulpk {
namespace {

// Only a key that was made here can say by which mechanism.
CK_RV ReadKeyGenMechanism(const TokObject& theKey, AttributeHolder& theEntry) {
    if (!rule::Get<&TokKey::IsLocal>(theKey)) return theEntry.PutULong(CK_UNAVAILABLE_INFORMATION);
    return rule::Read<&TokKey::GetKeyGenMechanism>(theKey, theEntry);
}

bool MatchKeyGenMechanism(const TokObject& theKey, const AttributeHolder& theEntry) {
    return rule::Get<&TokKey::IsLocal>(theKey) && rule::Equals<&TokKey::GetKeyGenMechanism>(theKey, theEntry);
}

CK_RV ReadAllowedMechanisms(const TokObject& theKey, AttributeHolder& theEntry) {
    const MechanismList mechanisms = rule::Get<&TokKey::GetAllowedMechanisms>(theKey);
    return theEntry.PutBytes(mechanisms.data(), mechanisms.size_bytes());
}

/// The module decides the value; no template may.
constexpr AttributeRule SetByModule(const AttributeRule& theRule) {
    return theRule.RefusedAtInit<CKR_ATTRIBUTE_READ_ONLY>().ReadOnly();
}

constexpr AttributeRule kRules[] = {
    Attribute<&TokKey::GetKeyType>(CKA_KEY_TYPE).IgnoredAtInit().ReadOnly(),
    Attribute<&TokKey::GetId, &TokKey::SetId>(CKA_ID),
    Attribute<&TokKey::GetStartDate, &TokKey::SetStartDate>(CKA_START_DATE),
    Attribute<&TokKey::GetEndDate, &TokKey::SetEndDate>(CKA_END_DATE),
    Attribute<&TokKey::IsDerive, &TokKey::SetDerive>(CKA_DERIVE).ReadOnly(),
    SetByModule(Attribute<&TokKey::IsLocal>(CKA_LOCAL)),
    SetByModule(AttributeRule{CKA_KEY_GEN_MECHANISM}.OnRead(ReadKeyGenMechanism).OnMatch(MatchKeyGenMechanism)),
    SetByModule(AttributeRule{CKA_ALLOWED_MECHANISMS}.OnRead(ReadAllowedMechanisms)),
    Attribute<&TokKey::GetCreationTime>(CKA_UL_KEY_GENERATION_DATE).NeverMatching().Unlisted(),
};

}  // namespace

constinit const AttributeLevel TokKey::kAttributes{kRules, &TokStorageObject::kAttributes};

bool TokKey::AllowsMechanism(CK_MECHANISM_TYPE theMechanism) const {
    return std::ranges::count(GetAllowedMechanisms(), theMechanism) != 0;
}

void TokKey::InitWithDefaultUsage(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    // Asked first: the Init of some classes adds the usage entries that their keys usually have.
    const bool namesUsage = theTemplate.HasUsageAttribute();
    Init(theOwner, theTemplate);
    if (!namesUsage) SetDefaultUsage();
}

pel::BufferDynamic TokKey::GetFingerprint() const {
    throw Exception(CKR_KEY_FUNCTION_NOT_PERMITTED);
}

}  // namespace ulpk
