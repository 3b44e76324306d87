// CKM_RSA_PKCS: RSA over PKCS#1 v1.5 blocks.
#pragma once

#include "objects/rsa/generic_mechanisms.h"
#include "objects/rsa/rsa_mechanism.h"

namespace orb {

/// It has no wrap format of its own: the session wraps a key by encrypting its value.
class TokRsaPkcs1v15Mechanism final
    : public ulpk::Cloneable<TokRsaPkcs1v15Mechanism, PlainRsaMechanism<ulpk::TokRsaPkcs1v15Mechanism>> {
public:
    TokRsaPkcs1v15Mechanism() : Cloneable(ulpk::kRsaOperationFlags | CKF_WRAP | CKF_UNWRAP) {}

    bool Encrypt(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool Decrypt(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool Sign(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool Verify(ulpk::SessionFrame& theSession, pel::ByteView theInput, pel::ByteView theSignature) override;
    bool SignRecover(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool VerifyRecover(ulpk::SessionFrame& theSession, pel::ByteView theSignature, ulpk::Output theOutput) override;
};

}  // namespace orb
