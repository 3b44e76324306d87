// Diffie-Hellman with a DSTU 4145 key. The token agrees on the secret and derives a GOST key's value from it.
#pragma once

#include "objects/dstu4145/generic_derive_mechanisms.h"

namespace orb {

// Gives both Diffie-Hellman mechanisms one implementation. The Generic base brings the mechanism
// type and name, and this layer adds the storage for the parameter and the derivation itself.
// Generic's SetParameter calls the setters here, DeriveKey then reads the members, and Reset
// empties them.
template <class Generic>
class UADHDerivation : public Generic {
public:
    void Reset() override;
    // The view is good only until the next SetSharedData or Reset.
    pel::ByteView GetSharedData() const override { return sharedData_; }
    void SetSharedData(pel::ByteView theData) override;
    pel::ByteView GetPublicData() const override { return publicData_; }
    void SetPublicData(pel::ByteView theData) override { publicData_ = theData; }
    ulpk::SecretKeyPtr NewSecretKey() const override;

    ulpk::KeyPtr DeriveKey(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                           const ulpk::PrivateKeyPtr& theBaseKey, ulpk::AttributeTemplate& theTemplate) override;
    // Always throws: the base key of a derivation has to be a private key.
    ulpk::KeyPtr CheckDeriveBaseKey(ulpk::SessionFrame&, const ulpk::MechanismArg&, const ulpk::PublicKeyPtr&,
                                    ulpk::AttributeTemplate&) override {
        throw ulpk::Exception(CKR_KEY_TYPE_INCONSISTENT, "only private key supported by DHCofactorDerive");
    }

private:
    qor::SafeBuffer sharedData_;
    pel::BufferDynamic publicData_;
};

// Other files that include this header use the code built in the .cpp file and do not generate
// their own.
extern template class UADHDerivation<ulpk::TokUADHCofactorDeriveMechanism>;
extern template class UADHDerivation<ulpk::TokUADHDeriveMechanism>;

// Inside orb this name means the token's class; the ulpk class of the same name is its abstract
// base.
class TokUADHCofactorDeriveMechanism final
    : public ulpk::Cloneable<TokUADHCofactorDeriveMechanism, UADHDerivation<ulpk::TokUADHCofactorDeriveMechanism>> {};

/// Without the cofactor. No token offers it.
class TokUADHDeriveMechanism final
    : public ulpk::Cloneable<TokUADHDeriveMechanism, UADHDerivation<ulpk::TokUADHDeriveMechanism>> {};

}  // namespace orb
