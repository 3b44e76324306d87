// CKM_DSTU4145_WITH_GOST34311: the module hashes with the S-box of the key's curve, and the token signs the hash.
#pragma once

#include "objects/dstu4145/token_signature.h"
#include "orbcrypt/g34311.h"

namespace orb {

// Carries one signing or verifying operation from its init call to its end. Both directions use
// the same three members, so an object can serve only one operation at a time, and a new init
// starts the hash again. The token sees the finished hash and not the message.
class TokUASgnHashMechanism final
    : public ulpk::Cloneable<TokUASgnHashMechanism, TokenSignature<ulpk::TokUASgnHashMechanism>> {
public:
    void SignInitPrivate(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                         const ulpk::PrivateKeyPtr& theKey) override;
    bool Sign(ulpk::SessionFrame& theSession, pel::ByteView theData, ulpk::Output theOutput) override;
    void SignUpdate(ulpk::SessionFrame& theSession, pel::ByteView theData) override;
    bool SignFinal(ulpk::SessionFrame& theSession, ulpk::Output theOutput) override;

    void VerifyInitPublic(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                          const ulpk::PublicKeyPtr& theKey) override;
    bool Verify(ulpk::SessionFrame& theSession, pel::ByteView theData, pel::ByteView theSignature) override;
    void VerifyUpdate(ulpk::SessionFrame& theSession, pel::ByteView theData) override;
    bool VerifyFinal(ulpk::SessionFrame& theSession, pel::ByteView theSignature) override;

    void Reset() override;

private:
    void StartHash(const KeyCurve& theCurve);
    // Const because hash_ must stay open: the same object can be asked for the digest again.
    std::array<uint8_t, kGostHashSize> FinishHash(pel::ByteView theLastPart) const;

    // Read only when verifying; signing works from the private key.
    uint32_t paramSet_ = 0;
    KExt sbox_{};
    // Grows with each update and is itself never finalised.
    G34311Ctx hash_{};
};

}  // namespace orb
