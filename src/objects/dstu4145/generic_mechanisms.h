// What the DSTU 4145 mechanisms say of themselves, whatever computes them.
#pragma once

#include "framework/mechanism/tok_mechanism.h"

namespace ulpk {

/// The range of the standard's field degrees, of which a token has only some.
inline constexpr CK_ULONG kUASgnMinKeySize = 163;
// The signature and derivation mechanisms report this range from their constructors; the key pair
// generator starts without one.
inline constexpr CK_ULONG kUASgnMaxKeySize = 509;
inline constexpr CK_FLAGS kUASgnCurveFlags = CKF_EC_F_2M | CKF_EC_ECPARAMETERS | CKF_EC_NAMEDCURVE | CKF_EC_COMPRESS;
inline constexpr CK_FLAGS kUASgnSignatureFlags = CKF_SIGN | CKF_VERIFY | kUASgnCurveFlags;

// Lists the cofactor derivation but not CKM_DSTUDH_DERIVE. Key pair generation is absent too, as
// it makes a key and does not use one.
inline constexpr CK_MECHANISM_TYPE kUASgnKeyMechanisms[] = {CKM_DSTU4145, CKM_DSTU4145_WITH_GOST34311,
                                                            CKM_DSTUDH_COFACTOR_DERIVE};

class TokUASgnMechanism : public TokMechanism {
public:
    const char* GetClassName() const override { return "TokUASgnMechanism"; }

protected:
    TokUASgnMechanism() : TokMechanism(CKM_DSTU4145, kUASgnMinKeySize, kUASgnMaxKeySize, kUASgnSignatureFlags) {}
};

// Differs from the plain signature mechanism only in its type and name: the size range and the
// flags are the same.
class TokUASgnHashMechanism : public TokMechanism {
public:
    const char* GetClassName() const override { return "TokUASgnHashMechanism"; }

protected:
    TokUASgnHashMechanism()
        : TokMechanism(CKM_DSTU4145_WITH_GOST34311, kUASgnMinKeySize, kUASgnMaxKeySize, kUASgnSignatureFlags) {}
};

class TokUASgnKeyPairGenMechanism : public TokMechanism {
public:
    const char* GetClassName() const override { return "TokUASgnKeyPairGenMechanism"; }

    // The derived class picks the concrete key types here.
    virtual PublicKeyPtr NewPublicKey() const = 0;
    virtual PrivateKeyPtr NewPrivateKey() const = 0;

protected:
    // Starts with the size range 0 to 0. A derived class sets the real one afterwards, as the
    // token's generator does through SetMechanismInfo.
    TokUASgnKeyPairGenMechanism()
        : TokMechanism(CKM_DSTU4145_KEY_PAIR_GEN, 0, 0, CKF_GENERATE_KEY_PAIR | kUASgnCurveFlags) {}
};

}  // namespace ulpk
