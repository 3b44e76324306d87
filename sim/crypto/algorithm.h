// What the token can do with keys of one device key type.
#pragma once

#include "sim/bytes.h"
#include "sim/status.h"

namespace sim {

struct KeyPair {
    Bytes privateKey;  ///< In the form that command 0xB0 imports.
    Bytes publicKey;
};

struct Agreement {
    ByteView peerKey;
    bool withCofactor = false;
    ByteView sbox;
    uint32_t counter = 0;
    ByteView sharedInfo;
};

/// Keys are passed as they cross the wire and checked at every use; whatever is wrong is thrown as a Refusal.
class Algorithm {
public:
    virtual ~Algorithm() = default;

    virtual KeyPair Generate() const = 0;
    virtual void CheckPrivateKey(ByteView thePrivateKey) const = 0;
    virtual Bytes Sign(ByteView thePrivateKey, ByteView theData) const = 0;
    virtual bool Verify(ByteView thePublicKey, ByteView theSignature, ByteView theData) const = 0;

    virtual Bytes Encrypt(ByteView /*thePublicKey*/, ByteView /*theData*/) const { throw Refusal{Status::kBadKey}; }
    virtual Bytes Decrypt(ByteView /*thePrivateKey*/, ByteView /*theData*/) const { throw Refusal{Status::kBadKey}; }
    virtual Bytes Agree(ByteView /*thePrivateKey*/, const Agreement& /*theAgreement*/) const {
        throw Refusal{Status::kBadKey};
    }
};

}  // namespace sim
