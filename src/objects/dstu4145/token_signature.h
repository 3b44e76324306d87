// What the two DSTU 4145 signature mechanisms share: the key of the running operation, and the token's part in it.
#pragma once

#include "objects/dstu4145/key_curve.h"
#include "objects/dstu4145/tok_private_key.h"
#include "objects/dstu4145/tok_public_key.h"
#include "orbcrypt/dstu4145_formats.h"

namespace orb {

// Holds the key object of a running signature or verification, and passes the hash on to the token
// that owns the mechanism. An init call clears both key pointers and then stores the one that it
// casts. SignOnToken and VerifyOnToken fetch that key through the Require methods, which throw
// CKR_GENERAL_ERROR when no init has stored it. The token is looked up through the owner at each
// use, and no pointer to it is kept here.
template <class Generic>
class TokenSignature : public Generic {
public:
    // CKF_HW is added to the flags that Generic has set, so those must be read back and not
    // replaced.
    TokenSignature() { this->SetFlags(this->GetFlags() | CKF_HW); }

    void SignInitPrivate(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                         const ulpk::PrivateKeyPtr& theKey) override {
        // Cleared first, so that if the parameter or the cast throws, no key of an earlier
        // operation is left for a later Sign.
        this->Reset();
        this->SetNoParameter(theMechanism);
        privateKey_ = CastPrivateKey(theKey);
    }

    void VerifyInitPublic(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                          const ulpk::PublicKeyPtr& theKey) override {
        this->Reset();
        this->SetNoParameter(theMechanism);
        publicKey_ = CastPublicKey(theKey);
    }

    void Reset() override {
        privateKey_.reset();
        publicKey_.reset();
    }

protected:
    static auto CastPrivateKey(const ulpk::KeyPtr& theKey) { return ulpk::CastKey<TokUASgnPrivateKey>(theKey); }
    static auto CastPublicKey(const ulpk::KeyPtr& theKey) { return ulpk::CastKey<TokUASgnPublicKey>(theKey); }

    const TokUASgnPrivateKey& RequirePrivateKey() const {
        ulpk::Require(privateKey_ != nullptr, CKR_GENERAL_ERROR, "privateKey is null");
        return *privateKey_;
    }

    const TokUASgnPublicKey& RequirePublicKey() const {
        ulpk::Require(publicKey_ != nullptr, CKR_GENERAL_ERROR, "publicKey is null");
        return *publicKey_;
    }

    KeyCurve GetCurve(const auto& theKey) const { return {theKey.GetEcParams(), *RequireToken()}; }

    /// theGetHash is called only when there is room for the signature.
    bool SignOnToken(const auto& theGetHash, ulpk::Output theOutput) const {
        const TokUASgnPrivateKey& key = RequirePrivateKey();
        return theOutput.Deliver(CalcSignSizeForEcParams(key.GetEcParams(), RequireToken()->GetSgnKeyKind()), [&] {
            // Hashed first, so that a long message keeps no other thread from the token.
            const auto hash = theGetHash();
            return key.UseKeyFile(
                [&](TokenStorage& storage, FileId file) { return storage.GenerateSignatureM(file, hash); });
        });
    }

    bool VerifyOnToken(uint32_t theSet, pel::ByteView theHash, pel::ByteView theSignature) const {
        // Point and signature are both copied, because the next steps change them in place: one
        // loses its wrapping, the other is brought to the form that goes with theSet.
        pel::BufferDynamic point = RequirePublicKey().GetEcPoint();
        UnwrapUASgnPublicKey(point);
        pel::BufferDynamic signature(theSignature);
        NormalizeUASgnSignature(theSet, signature);
        return RequireToken()->GetStorage().VerifySignatureM(point, static_cast<EParamSet>(theSet), theHash, signature);
    }

private:
    std::shared_ptr<Token> RequireToken() const { return Token::CheckAvailable(this->GetOwner()); }

    std::shared_ptr<TokUASgnPrivateKey> privateKey_;
    std::shared_ptr<TokUASgnPublicKey> publicKey_;
};

}  // namespace orb
