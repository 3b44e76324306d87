// CKM_DSTU4145: the signature of a value that the host has hashed. It has no multi-part form.
#pragma once

#include "objects/dstu4145/token_signature.h"

namespace orb {

class TokUASgnMechanism final : public ulpk::Cloneable<TokUASgnMechanism, TokenSignature<ulpk::TokUASgnMechanism>> {
public:
    bool Sign(ulpk::SessionFrame&, pel::ByteView theHash, ulpk::Output theOutput) override {
        return SignOnToken([&] { return theHash; }, theOutput);
    }

    bool Verify(ulpk::SessionFrame&, pel::ByteView theHash, pel::ByteView theSignature) override {
        return VerifyOnToken(GetCurve(RequirePublicKey()).set, theHash, theSignature);
    }
};

}  // namespace orb
