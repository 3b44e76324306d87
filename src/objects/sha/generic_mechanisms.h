// The SHA mechanisms as PKCS#11 names them, before a token says what it can do.
#pragma once

#include "framework/mechanism/tok_mechanism.h"

namespace ulpk {

// Ties SHA digest and SHA-with-RSA mechanisms to their PKCS#11 numbers, flags and class names,
// without implementing an operation.
class TokSha1Mechanism : public TokMechanism {
public:
    TokSha1Mechanism() : TokMechanism(CKM_SHA_1, 0, 0, CKF_DIGEST) {}
    // The class of the same name in orb inherits this text, as it does not override it.
    const char* GetClassName() const override { return "TokSha1Mechanism"; }
};

class TokSha256Mechanism : public TokMechanism {
public:
    TokSha256Mechanism() : TokMechanism(CKM_SHA256, 0, 0, CKF_DIGEST) {}
    const char* GetClassName() const override { return "TokSha256Mechanism"; }
};

// CKF_DIGEST is left out because the hash stays inside the mechanism: a caller gets only a
// signature or a verdict.
class TokSha1RsaPkcsMechanism : public TokMechanism {
public:
    TokSha1RsaPkcsMechanism() : TokMechanism(CKM_SHA1_RSA_PKCS, 0, 0, CKF_SIGN | CKF_VERIFY) {}
    const char* GetClassName() const override { return "TokSha1RsaPkcsMechanism"; }
};

class TokSha256RsaPkcsMechanism : public TokMechanism {
public:
    TokSha256RsaPkcsMechanism() : TokMechanism(CKM_SHA256_RSA_PKCS, 0, 0, CKF_SIGN | CKF_VERIFY) {}
    const char* GetClassName() const override { return "TokSha256RsaPkcsMechanism"; }
};

}  // namespace ulpk
