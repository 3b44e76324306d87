// CKM_GOST28147_KEY_GEN: a key from the token's random numbers.
#pragma once

#include "objects/gost/generic_mechanisms.h"

namespace orb {

class TokUAGostKeyGenMechanism final
    : public ulpk::Cloneable<TokUAGostKeyGenMechanism, ulpk::TokUAGostKeyGenMechanism> {
public:
    ulpk::SecretKeyPtr NewSecretKey() const override;
    ulpk::KeyPtr GenerateKey(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                             ulpk::AttributeTemplate& theTemplate) override;
};

}  // namespace orb
