// What the three GOST cipher mechanisms share.
#pragma once

#include "objects/gost/generic_mechanisms.h"

namespace orb {

/// The direction is fixed at the Init, so the decryption calls are the encryption calls.
template <class Generic>
class GostCipher : public Generic {
public:
    // Both inits end in Start and differ only in the direction they give it, so a deriving class
    // sets up its state in one place.
    void EncryptInitSecret(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                           const ulpk::SecretKeyPtr& theKey) override {
        Start(GostDirection::kEncrypt, theMechanism, theKey);
    }
    void DecryptInitSecret(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                           const ulpk::SecretKeyPtr& theKey) override {
        Start(GostDirection::kDecrypt, theMechanism, theKey);
    }

    // Encrypt must therefore act on the direction that Start was given and not on its own name:
    // after DecryptInitSecret, it deciphers.
    bool Decrypt(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override {
        return this->Encrypt(theSession, theInput, theOutput);
    }
    bool DecryptUpdate(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override {
        return this->EncryptUpdate(theSession, theInput, theOutput);
    }
    bool DecryptFinal(ulpk::SessionFrame& theSession, ulpk::Output theOutput) override {
        return this->EncryptFinal(theSession, theOutput);
    }

private:
    // An override has to keep theDirection with its state, since no later call passes it again.
    virtual void Start(GostDirection theDirection, const ulpk::MechanismArg& theMechanism,
                       const ulpk::KeyPtr& theKey) = 0;
};

}  // namespace orb
