// The RSA mechanisms as PKCS#11 names them, before a token says what it can do.
#pragma once

#include "framework/mechanism/tok_mechanism.h"

namespace ulpk {

// Gives three RSA mechanisms their type, flags and class name, and leaves the work to derived
// classes. The two cipher mechanisms claim the same full set of flags, while key pair generation
// claims only its own.
inline constexpr CK_FLAGS kRsaOperationFlags =
    CKF_ENCRYPT | CKF_DECRYPT | CKF_SIGN | CKF_SIGN_RECOVER | CKF_VERIFY | CKF_VERIFY_RECOVER;
inline constexpr CK_FLAGS kGenericRsaFlags = kRsaOperationFlags | CKF_WRAP | CKF_UNWRAP | CKF_DERIVE;

class TokRsaX509Mechanism : public TokMechanism {
public:
    TokRsaX509Mechanism() : TokMechanism(CKM_RSA_X_509, 0, 0, kGenericRsaFlags) {}
    const char* GetClassName() const override { return "TokRsaX509Mechanism"; }
};

class TokRsaPkcs1v15Mechanism : public TokMechanism {
public:
    TokRsaPkcs1v15Mechanism() : TokMechanism(CKM_RSA_PKCS, 0, 0, kGenericRsaFlags) {}
    const char* GetClassName() const override { return "TokRsaPkcs1v15Mechanism"; }
};

class TokRsaKeyPairGenMechanism : public TokMechanism {
public:
    TokRsaKeyPairGenMechanism() : TokMechanism(CKM_RSA_PKCS_KEY_PAIR_GEN, 0, 0, CKF_GENERATE_KEY_PAIR) {}
    const char* GetClassName() const override { return "TokRsaKeyPairGenMechanism"; }

    // A derived class must supply both functions, or it stays abstract. They let generation obtain
    // its key objects without knowing their concrete classes.
    virtual PublicKeyPtr NewPublicKey() const = 0;
    virtual PrivateKeyPtr NewPrivateKey() const = 0;
};

}  // namespace ulpk
