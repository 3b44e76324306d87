// The format of a wrapped GOST key: the construction of RFC 3217, with GOST 28147-89 in cipher feedback mode as its
// cipher and the GOST MAC as its checksum.
//
//     wrapped = CFB(fixed IV, reverse(IV || CFB(IV, key || MAC(key))))
#pragma once

#include "orbcrypt/g28147_hmac.h"
#include "orbcrypt/words.h"
#include "support/safe_buffer.h"

namespace orb {

inline constexpr size_t kGostWrappedKeySize = kGostIvSize + kGostKeySize + kGostMacSize;

/// Works with one key-encryption key, which must outlive it. Every intermediate value is wiped.
class GostKeyWrap {
public:
    GostKeyWrap(pel::ByteView theKek, pel::ByteView theDke);

    void Wrap(pel::ByteView theKey, pel::ByteView theIv, pel::MutableByteView theWrapped) const;
    /// CKR_SIGNATURE_INVALID when the bytes were altered, or wrapped under another key.
    qor::SafeBuffer Unwrap(pel::ByteView theWrapped) const;

private:
    void Cfb(GostDirection theDirection, pel::ByteView theIv, pel::ByteView theInput,
             pel::MutableByteView theOutput) const;
    void Mac(pel::ByteView theKey, pel::MutableByteView theMac) const;

    pel::ByteView kek_;
    Scratch<KExt> sbox_{};
};

}  // namespace orb
