// What the token's RSA mechanisms share. Each template takes a generic mechanism class as its base.
#pragma once

#include "framework/mechanism/tok_mechanism.h"
#include "objects/rsa/rsa_function.h"
#include "token/token.h"

namespace orb {

inline std::shared_ptr<ulpk::TokRsaPublicKey> CastRsaPublicKey(const ulpk::KeyPtr& theKey) {
    return ulpk::CastKey<ulpk::TokRsaPublicKey>(theKey);
}

inline std::shared_ptr<ulpk::TokRsaPrivateKey> CastRsaPrivateKey(const ulpk::KeyPtr& theKey) {
    return ulpk::CastKey<ulpk::TokRsaPrivateKey>(theKey);
}

/// The key sizes, of which the least depends on the token.
template <class Generic>
class RsaMechanism : public Generic {
public:
    CK_ULONG GetMinKeySize() const override {
        const ulpk::TokenPtr owner = this->GetOwner();
        if (!owner) return Generic::GetMinKeySize();
        return Token::CheckAvailable(owner)->GetStorage().IsRSA512Supported() ? kMinRsaBits : kCommonMinRsaBits;
    }

protected:
    explicit RsaMechanism(CK_FLAGS theFlags) { this->SetMechanismInfo(kMinRsaBits, kMaxRsaBits, CKF_HW | theFlags); }

    /// Asks the token only about a size that not every token has.
    bool IsInRange(CK_ULONG theBits) const {
        return theBits <= this->GetMaxKeySize() && (theBits >= kCommonMinRsaBits || theBits >= GetMinKeySize());
    }
};

/// Holds the key of a running operation.
template <class Generic>
class RsaKeyMechanism : public RsaMechanism<Generic> {
public:
    void Reset() override {
        publicKey_.reset();
        privateKey_.reset();
    }
    void SignInitPrivate(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                         const ulpk::PrivateKeyPtr& theKey) override {
        Begin(theMechanism);
        privateKey_ = CheckSize(CastRsaPrivateKey(theKey));
    }
    void VerifyInitPublic(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                          const ulpk::PublicKeyPtr& theKey) override {
        Begin(theMechanism);
        publicKey_ = CheckSize(CastRsaPublicKey(theKey));
    }

protected:
    using RsaMechanism<Generic>::RsaMechanism;

    RsaPublicFunction GetPublicFunction() const { return RsaPublicFunction(publicKey_.get()); }
    RsaPrivateFunction GetPrivateFunction() const { return RsaPrivateFunction(privateKey_.get()); }

private:
    void Begin(const ulpk::MechanismArg& theMechanism) {
        Reset();
        this->SetNoParameter(theMechanism);
    }
    template <class Key>
    std::shared_ptr<Key> CheckSize(std::shared_ptr<Key> theKey) const {
        ulpk::Require(this->IsInRange(theKey->GetModulusBits()), CKR_KEY_TYPE_INCONSISTENT);
        return theKey;
    }

    std::shared_ptr<ulpk::TokRsaPublicKey> publicKey_;
    std::shared_ptr<ulpk::TokRsaPrivateKey> privateKey_;
};

/// A mechanism that does not hash, and so can also encrypt and recover. All its operations begin alike.
template <class Generic>
class PlainRsaMechanism : public RsaKeyMechanism<Generic> {
public:
    void EncryptInitPublic(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                           const ulpk::PublicKeyPtr& theKey) override {
        this->VerifyInitPublic(theSession, theMechanism, theKey);
    }
    void VerifyRecoverInit(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                           const ulpk::PublicKeyPtr& theKey) override {
        this->VerifyInitPublic(theSession, theMechanism, theKey);
    }
    void DecryptInitPrivate(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                            const ulpk::PrivateKeyPtr& theKey) override {
        this->SignInitPrivate(theSession, theMechanism, theKey);
    }
    void SignRecoverInit(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                         const ulpk::PrivateKeyPtr& theKey) override {
        this->SignInitPrivate(theSession, theMechanism, theKey);
    }

protected:
    using RsaKeyMechanism<Generic>::RsaKeyMechanism;
};

}  // namespace orb
