// CKM_GOST28147_ECB: whole blocks only, and nothing held between calls.
#pragma once

#include "objects/gost/gost_cipher.h"
#include "objects/gost/keyed_state.h"
#include "orbcrypt/g28147_ecb.h"

namespace orb {

// Runs the block cipher over input that must already be whole blocks, so no call depends on the
// bytes of an earlier one. Start has to come first, since it fills the keyed state that the other
// calls read. EncryptFinal has nothing left to give and only ends the operation.
class TokUAGostEcbMechanism final
    : public ulpk::Cloneable<TokUAGostEcbMechanism, GostCipher<ulpk::TokUAGostEcbMechanism>> {
public:
    void Reset() override { state_.Reset(); }

    bool Encrypt(ulpk::SessionFrame&, pel::ByteView theInput, ulpk::Output theOutput) override;
    // With nothing held back, a part is handled just as a whole message is, and a part of uneven
    // length is refused rather than kept.
    bool EncryptUpdate(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override {
        return Encrypt(theSession, theInput, theOutput);
    }
    bool EncryptFinal(ulpk::SessionFrame&, ulpk::Output theOutput) override;

private:
    void Start(GostDirection theDirection, const ulpk::MechanismArg& theMechanism, const ulpk::KeyPtr& theKey) override;

    KeyedState<G28147EcbCtx> state_;
};

}  // namespace orb
