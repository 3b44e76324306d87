// Hashing a message for a DSTU 4145 signature, in one part or many.
#include "objects/dstu4145/tok_hash_sign_mechanism.h"

#include "objects/gost/hash_part.h"
#include "orbcrypt/dke.h"

namespace orb {

// Hashes the message in the module and leaves the signature operation to the token. An init call
// lets the base class accept the key, then StartHash takes the curve's S-box and opens a new hash.
// Update calls add to hash_, and the one-part calls finish it through FinishHash. The final calls
// are one-part calls with an empty last part, so both ways share one path.
void TokUASgnHashMechanism::StartHash(const KeyCurve& theCurve) {
    paramSet_ = theCurve.set;
    // Fills sbox_, which the next line reads, so the two cannot change places.
    PrepareHashParams(GostHashZeroStartVector, theCurve.dke, sbox_);
    g34311_init(hash_, GostHashZeroStartVector, sbox_);
}

/// Works on a copy: a call that is repeated with a larger buffer must sign the same hash.
std::array<uint8_t, kGostHashSize> TokUASgnHashMechanism::FinishHash(pel::ByteView theLastPart) const {
    G34311Ctx context = hash_;
    HashPart(context, theLastPart);
    std::array<uint8_t, kGostHashSize> digest{};
    g34311_final(context, digest);
    return digest;
}

void TokUASgnHashMechanism::SignInitPrivate(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                                            const ulpk::PrivateKeyPtr& theKey) {
    TokenSignature::SignInitPrivate(theSession, theMechanism, theKey);
    // The base class call must come first, because RequirePrivateKey relies on the key that it
    // took.
    StartHash(GetCurve(RequirePrivateKey()));
}

bool TokUASgnHashMechanism::Sign(ulpk::SessionFrame&, pel::ByteView theData, ulpk::Output theOutput) {
    // The hash goes in as a callback, so SignOnToken decides when it is computed.
    return SignOnToken([&] { return FinishHash(theData); }, theOutput);
}

void TokUASgnHashMechanism::SignUpdate(ulpk::SessionFrame&, pel::ByteView theData) {
    // Called for its check alone: without a key from the init call, no data is hashed.
    RequirePrivateKey();
    HashPart(hash_, theData);
}

bool TokUASgnHashMechanism::SignFinal(ulpk::SessionFrame& theSession, ulpk::Output theOutput) {
    // Updates with "ab" and "c" followed by this call sign the same hash as one Sign call with
    // "abc".
    return Sign(theSession, {}, theOutput);
}

void TokUASgnHashMechanism::VerifyInitPublic(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                                             const ulpk::PublicKeyPtr& theKey) {
    TokenSignature::VerifyInitPublic(theSession, theMechanism, theKey);
    StartHash(GetCurve(RequirePublicKey()));
}

bool TokUASgnHashMechanism::Verify(ulpk::SessionFrame&, pel::ByteView theData, pel::ByteView theSignature) {
    RequirePublicKey();
    // The curve set was noted by StartHash, so the key's parameters need not be parsed again.
    return VerifyOnToken(paramSet_, FinishHash(theData), theSignature);
}

void TokUASgnHashMechanism::VerifyUpdate(ulpk::SessionFrame&, pel::ByteView theData) {
    RequirePublicKey();
    HashPart(hash_, theData);
}

bool TokUASgnHashMechanism::VerifyFinal(ulpk::SessionFrame& theSession, pel::ByteView theSignature) {
    return Verify(theSession, {}, theSignature);
}

void TokUASgnHashMechanism::Reset() {
    TokenSignature::Reset();
    // Drops the hash state along with what the base class holds, so a new init must come before
    // further data. paramSet_ is not touched, as StartHash sets it anew.
    sbox_ = {};
    hash_ = {};
}

}  // namespace orb
