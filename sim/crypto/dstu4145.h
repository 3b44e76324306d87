// DSTU 4145-2002 signatures, and Diffie-Hellman on the same curves.
#pragma once

#include "sim/crypto/algorithm.h"
#include "sim/crypto/curve.h"

namespace sim {

/// A private key is the big-endian number d, a public key the compressed point -dG. A hash is read least significant
/// byte first, and a signature is r and then s, each in that order too.
class Dstu4145 : public Algorithm {
public:
    explicit Dstu4145(const CurveParameters& theParameters) : curve_(theParameters) {}

    KeyPair Generate() const override;
    void CheckPrivateKey(ByteView thePrivateKey) const override { ParsePrivateKey(thePrivateKey); }
    Bytes Sign(ByteView thePrivateKey, ByteView theHash) const override;
    bool Verify(ByteView thePublicKey, ByteView theSignature, ByteView theHash) const override;
    /// The GOST 34.311-95 hash of the shared point's x, the counter (both big-endian) and the shared information.
    Bytes Agree(ByteView thePrivateKey, const Agreement& theAgreement) const override;

private:
    Number ParsePrivateKey(ByteView theKey) const;
    /// The r that belongs to a hash and to the signer's one-time point.
    Number ComputeR(ByteView theHash, const Point& thePoint) const;
    /// For a factor and a point whose product cannot be the point at infinity.
    Point Multiply(const Number& theFactor, const Point& thePoint) const;

    Curve curve_;
};

}  // namespace sim
