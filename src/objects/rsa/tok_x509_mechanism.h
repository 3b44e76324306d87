// CKM_RSA_X_509: raw RSA. Input goes to the token as it is, whatever its length.
#pragma once

#include "objects/rsa/generic_mechanisms.h"
#include "objects/rsa/rsa_mechanism.h"

namespace orb {

// Puts raw RSA behind the mechanism interface, with six operations that each take their whole
// input in one call. It has no fields of its own: the key reaches an operation through the base
// class.
class TokRsaX509Mechanism final
    : public ulpk::Cloneable<TokRsaX509Mechanism, PlainRsaMechanism<ulpk::TokRsaX509Mechanism>> {
public:
    // These flags are not derived from the overrides below, so the two have to be kept in step.
    TokRsaX509Mechanism() : Cloneable(ulpk::kRsaOperationFlags) {}

    bool Encrypt(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool Decrypt(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool Sign(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool Verify(ulpk::SessionFrame& theSession, pel::ByteView theInput, pel::ByteView theSignature) override;
    bool SignRecover(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override;
    bool VerifyRecover(ulpk::SessionFrame& theSession, pel::ByteView theSignature, ulpk::Output theOutput) override;
};

}  // namespace orb
