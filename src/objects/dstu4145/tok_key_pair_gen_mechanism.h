// CKM_DSTU4145_KEY_PAIR_GEN: the token generates the pair, and gives out only the public point.
#pragma once

#include "objects/dstu4145/generic_mechanisms.h"

namespace orb {

class TokUASgnKeyPairGenMechanism final
    : public ulpk::Cloneable<TokUASgnKeyPairGenMechanism, ulpk::TokUASgnKeyPairGenMechanism> {
public:
    TokUASgnKeyPairGenMechanism() {
        SetMechanismInfo(ulpk::kUASgnMinKeySize, ulpk::kUASgnMaxKeySize, GetFlags() | CKF_HW);
    }

    ulpk::KeyPair GenerateKeyPair(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                                  ulpk::AttributeTemplate& thePublic, ulpk::AttributeTemplate& thePrivate) override;
    ulpk::PublicKeyPtr NewPublicKey() const override;
    ulpk::PrivateKeyPtr NewPrivateKey() const override;
};

}  // namespace orb
