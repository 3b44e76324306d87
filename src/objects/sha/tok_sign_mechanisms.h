// CKM_SHA1_RSA_PKCS and CKM_SHA256_RSA_PKCS: the module hashes and pads, the token applies the key.
#pragma once

#include "objects/rsa/rsa_mechanism.h"
#include "objects/sha/generic_mechanisms.h"
#include "objects/sha/sha_hasher.h"

namespace orb {

// Signs and verifies with RSA over a hash computed here, from data given at once or in parts. The
// init methods hand the key to the RSA base and start the hasher, the update methods feed it, and
// the last call turns the hash into a padded block for the key. Signing and verifying share one
// hasher, so an object can run only one of them at a time.
template <class Generic>
class ShaRsaMechanism : public RsaKeyMechanism<Generic> {
    using Base = RsaKeyMechanism<Generic>;

public:
    void Reset() override {
        Base::Reset();
        hasher_.Clear();
    }

    void SignInitPrivate(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                         const ulpk::PrivateKeyPtr& theKey) override {
        // The base goes first: if it throws over the key or the parameter, no hash is started.
        Base::SignInitPrivate(theSession, theMechanism, theKey);
        hasher_.Init();
    }
    /// Hashes nothing unless the signature fits, so the host can ask again.
    bool Sign(ulpk::SessionFrame& theSession, pel::ByteView theInput, ulpk::Output theOutput) override {
        const RsaPrivateFunction rsa = this->GetPrivateFunction();
        const size_t size = rsa.GetBlockSize();
        // The size serves twice, as signature length and as length of the padded block: 256 bytes
        // each for a 2048-bit key.
        return theOutput.Deliver(size, [&] { return rsa.Sign(hasher_.FinishAsBlock(theSession, theInput, size)); });
    }
    void SignUpdate(ulpk::SessionFrame&, pel::ByteView theInput) override { hasher_.Update(theInput); }
    bool SignFinal(ulpk::SessionFrame& theSession, ulpk::Output theOutput) override {
        return Sign(theSession, {}, theOutput);
    }

    void VerifyInitPublic(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                          const ulpk::PublicKeyPtr& theKey) override {
        Base::VerifyInitPublic(theSession, theMechanism, theKey);
        hasher_.Init();
    }
    bool Verify(ulpk::SessionFrame& theSession, pel::ByteView theInput, pel::ByteView theSignature) override {
        const RsaPublicFunction rsa = this->GetPublicFunction();
        // Stands before FinishAsBlock, so a key refused here does not use up the running hash.
        rsa.RequireParamSet();
        // The expected block is rebuilt from the data, so no padding from the signature is parsed
        // here.
        return rsa.Verify(hasher_.FinishAsBlock(theSession, theInput, rsa.GetBlockSize()), theSignature);
    }
    void VerifyUpdate(ulpk::SessionFrame&, pel::ByteView theInput) override { hasher_.Update(theInput); }
    bool VerifyFinal(ulpk::SessionFrame& theSession, pel::ByteView theSignature) override {
        return Verify(theSession, {}, theSignature);
    }

protected:
    // The hasher keeps a reference to theAlgorithm, which must therefore outlive the mechanism.
    // kSha1 and kSha256 do, having static storage.
    explicit ShaRsaMechanism(const ShaAlgorithm& theAlgorithm) : Base(CKF_SIGN | CKF_VERIFY), hasher_(theAlgorithm) {}

private:
    ShaHasher hasher_;
};

class TokSha1RsaPkcsMechanism final
    : public ulpk::Cloneable<TokSha1RsaPkcsMechanism, ShaRsaMechanism<ulpk::TokSha1RsaPkcsMechanism>> {
public:
    TokSha1RsaPkcsMechanism() : Cloneable(kSha1) {}
};

class TokSha256RsaPkcsMechanism final
    : public ulpk::Cloneable<TokSha256RsaPkcsMechanism, ShaRsaMechanism<ulpk::TokSha256RsaPkcsMechanism>> {
public:
    TokSha256RsaPkcsMechanism() : Cloneable(kSha256) {}
};

}  // namespace orb
