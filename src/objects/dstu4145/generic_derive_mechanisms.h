// What the two Diffie-Hellman mechanisms say of themselves, and the parameter that they take.
#pragma once

#include "objects/dstu4145/generic_mechanisms.h"

namespace ulpk {

class UADHMechanism : public TokMechanism {
public:
    /// The parameter is a CK_ECDH1_DERIVE_PARAMS.
    void SetParameter(const MechanismArg& theMechanism) override;

    /// The user keying material, which enters the key derivation.
    virtual pel::ByteView GetSharedData() const = 0;
    virtual void SetSharedData(pel::ByteView theData) = 0;
    /// The other party's public key.
    virtual pel::ByteView GetPublicData() const = 0;
    virtual void SetPublicData(pel::ByteView theData) = 0;
    virtual SecretKeyPtr NewSecretKey() const = 0;

protected:
    explicit UADHMechanism(CK_MECHANISM_TYPE theType)
        : TokMechanism(theType, kUASgnMinKeySize, kUASgnMaxKeySize, CKF_DERIVE | CKF_EC_F_2M | CKF_EC_ECPARAMETERS) {}
};

class TokUADHCofactorDeriveMechanism : public UADHMechanism {
public:
    const char* GetClassName() const override { return "TokUADHCofactorDeriveMechanism"; }

protected:
    TokUADHCofactorDeriveMechanism() : UADHMechanism(CKM_DSTUDH_COFACTOR_DERIVE) {}
};

class TokUADHDeriveMechanism : public UADHMechanism {
public:
    const char* GetClassName() const override { return "TokUADHDeriveMechanism"; }

protected:
    TokUADHDeriveMechanism() : UADHMechanism(CKM_DSTUDH_DERIVE) {}
};

}  // namespace ulpk
