// CKM_GOST28147_MAC: four bytes over a message of more than one block.
#pragma once

#include "objects/gost/generic_mechanisms.h"
#include "objects/gost/keyed_state.h"
#include "orbcrypt/g28147_hmac.h"

namespace orb {

// Computes a MAC over a message given at once or in parts, and checks one by computing it again.
// Signing and verifying share one keyed state and the same init and update, so they differ only at
// the end: Sign writes the MAC out, Verify compares it. An init call must come first, and Finish
// clears the state once the MAC is made.
class TokUAGostMacMechanism final : public ulpk::Cloneable<TokUAGostMacMechanism, ulpk::TokUAGostMacMechanism> {
public:
    void Reset() override { state_.Reset(); }

    void SignInitSecret(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                        const ulpk::SecretKeyPtr& theKey) override;
    bool Sign(ulpk::SessionFrame&, pel::ByteView theData, ulpk::Output theOutput) override;
    void SignUpdate(ulpk::SessionFrame&, pel::ByteView theData) override;
    // An empty last part adds nothing, so the MAC covers just what the updates gave.
    bool SignFinal(ulpk::SessionFrame& theSession, ulpk::Output theOutput) override {
        return Sign(theSession, {}, theOutput);
    }

    void VerifyInitSecret(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                          const ulpk::SecretKeyPtr& theKey) override {
        SignInitSecret(theSession, theMechanism, theKey);
    }
    bool Verify(ulpk::SessionFrame&, pel::ByteView theData, pel::ByteView theSignature) override;
    void VerifyUpdate(ulpk::SessionFrame& theSession, pel::ByteView theData) override {
        SignUpdate(theSession, theData);
    }
    bool VerifyFinal(ulpk::SessionFrame& theSession, pel::ByteView theSignature) override {
        return Verify(theSession, {}, theSignature);
    }

private:
    // Feeds the last data, writes the MAC and ends the operation. Sign and Verify both end here,
    // so the minimum length holds for both.
    void Finish(G28147HmacCtx& theContext, pel::ByteView theLastData, pel::MutableByteView theMac);

    KeyedState<G28147HmacCtx> state_;
};

}  // namespace orb
