// CKM_RSA_PKCS_KEY_PAIR_GEN: the token generates the pair and gives back only its public half.
#pragma once

#include "objects/rsa/generic_mechanisms.h"
#include "objects/rsa/rsa_mechanism.h"

namespace orb {

class TokRsaKeyPairGenMechanism final
    : public ulpk::Cloneable<TokRsaKeyPairGenMechanism, RsaMechanism<ulpk::TokRsaKeyPairGenMechanism>> {
public:
    TokRsaKeyPairGenMechanism() : Cloneable(CKF_GENERATE_KEY_PAIR) {}

    ulpk::KeyPair GenerateKeyPair(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                                  ulpk::AttributeTemplate& thePublicTemplate,
                                  ulpk::AttributeTemplate& thePrivateTemplate) override;
    ulpk::PublicKeyPtr NewPublicKey() const override;
    ulpk::PrivateKeyPtr NewPrivateKey() const override;

private:
    EParamSet ChooseParamSet(const ulpk::AttributeTemplate& thePublicTemplate) const;
};

}  // namespace orb
