// The raw RSA function of one key, which always runs on the token. An object serves one call.
#pragma once

#include "objects/rsa/generic_private_key.h"
#include "objects/rsa/generic_public_key.h"
#include "objects/rsa/rsa_parameters.h"

namespace orb {

class Token;
class TokenStoredObject;

/// Reads the modulus once, so the block size and the blob agree even if another thread changes the key.
class RsaPublicFunction {
public:
    /// Null is an operation that was never initialised.
    explicit RsaPublicFunction(const ulpk::TokRsaPublicKey* theKey);

    CK_ULONG GetBits() const { return CountModulusBits(modulus_); }
    size_t GetBlockSize() const { return BitsToBytes(GetBits()); }
    /// CKR_ATTRIBUTE_VALUE_INVALID for a size that the token does not have.
    EParamSet RequireParamSet() const;

    qor::SafeBuffer Encrypt(pel::ByteView theInput) const;
    /// The token decides whether the signature yields the block.
    bool Verify(pel::ByteView theBlock, pel::ByteView theSignature) const;

private:
    pel::BufferDynamic MakeBlob() const;

    pel::BufferDynamic modulus_;
    std::shared_ptr<Token> token_;
};

class RsaPrivateFunction {
public:
    /// Null is an operation that was never initialised. The key must outlive the call.
    explicit RsaPrivateFunction(const ulpk::TokRsaPrivateKey* theKey);

    size_t GetBlockSize() const { return blockSize_; }

    qor::SafeBuffer Decrypt(pel::ByteView theInput) const;
    qor::SafeBuffer Sign(pel::ByteView theBlock) const;

private:
    const TokenStoredObject* key_ = nullptr;
    size_t blockSize_ = 0;
};

}  // namespace orb
