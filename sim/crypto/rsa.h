// Raw RSA (RFC 8017, section 5) with the exponent 65537. Padding is the module's business.
#pragma once

#include "sim/crypto/algorithm.h"

namespace sim {

/// A public key is the modulus and the exponent; a private key is n, d, p, q, dP, dQ and qInv. Each is a big-endian
/// number behind a big-endian 16-bit length. An input may be shorter than the modulus, a result never is.
class Rsa : public Algorithm {
public:
    explicit Rsa(size_t theBits) : size_(theBits / 8) {}

    KeyPair Generate() const override;
    void CheckPrivateKey(ByteView thePrivateKey) const override;
    Bytes Sign(ByteView thePrivateKey, ByteView theData) const override { return Decrypt(thePrivateKey, theData); }
    bool Verify(ByteView thePublicKey, ByteView theSignature, ByteView theData) const override;
    Bytes Encrypt(ByteView thePublicKey, ByteView theData) const override;
    Bytes Decrypt(ByteView thePrivateKey, ByteView theData) const override;

private:
    size_t size_;  ///< Of the modulus, in bytes.
};

}  // namespace sim
