// What all mechanisms share: their information, their face as an object, and two rules of PKCS#11.
#include "framework/mechanism/tok_mechanism.h"

namespace ulpk {
namespace {

constexpr AttributeRule kRules[] = {
    Attribute<&TokMechanism::GetType>(CKA_MECHANISM_TYPE),
};

}  // namespace

constinit const AttributeLevel TokMechanism::kAttributes{kRules, &TokObject::kAttributes};

void TokMechanism::Refuse() {
    throw Exception(CKR_MECHANISM_INVALID);
}

void TokMechanism::SetMechanismInfo(CK_ULONG theMinKeySize, CK_ULONG theMaxKeySize, CK_FLAGS theFlags) {
    SetMinKeySize(theMinKeySize);
    SetMaxKeySize(theMaxKeySize);
    SetFlags(theFlags);
}

CK_MECHANISM_INFO TokMechanism::GetMechanismInfo() const {
    return {GetMinKeySize(), GetMaxKeySize(), flags_};
}

void TokMechanism::CopyFrom(const TokMechanism& theOther) {
    // The stored sizes, since a getter may have to wait for the token. The clone's own getters ask when they must.
    SetMechanismInfo(theOther.minKeySize_, theOther.maxKeySize_, theOther.flags_);
    SetType(theOther.GetType());
    SetOwner(theOther.GetOwner());
}

void TokMechanism::SetNoParameter(const MechanismArg& theMechanism) {
    Require(theMechanism.GetParameterLength() == 0 && !theMechanism.HasParameter(), CKR_MECHANISM_PARAM_INVALID);
    ClearParameter();
}

void TokMechanism::SetDerivedKeyFlags(const TokPrivateKey& theBaseKey, TokSecretKey& theNewKey) {
    theNewKey.SetAlwaysSensitive(theBaseKey.IsAlwaysSensitive() && theNewKey.IsSensitive());
    theNewKey.SetNeverExtractable(theBaseKey.IsNeverExtractable() && !theNewKey.IsExtractable());
}

/// Only a search that asks for mechanisms finds them.
bool TokMechanism::Match(const AttributeTemplate& theTemplate) const {
    return ClassMatches(theTemplate) && MatchKnownAttributes(theTemplate);
}

}  // namespace ulpk
