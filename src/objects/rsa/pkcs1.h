// What PKCS#1 v1.5 (RFC 8017) puts around the raw RSA function, which is all that the token computes.
#pragma once

#include "support/safe_buffer.h"

namespace ulpk {
class SessionFrame;
}

namespace orb {

/// A block is 00, its type, at least eight bytes of padding, 00, and the data.
enum class Pkcs1BlockType : uint8_t {
    kZeros = 0,       ///< padded with 00
    kSignature = 1,   ///< padded with FF
    kEncryption = 2,  ///< padded with the token's random bytes, none of them 00
};

qor::SafeBuffer MakeSha1DigestInfo(pel::ByteView theHash);
qor::SafeBuffer MakeSha256DigestInfo(pel::ByteView theHash);

qor::SafeBuffer FormatPkcs1v15Block(const ulpk::SessionFrame& theSession, Pkcs1BlockType theType, pel::ByteView theData,
                                    size_t theBlockSize);
/// The data of a decrypted block. Takes type 1 or 2 with any padding, even none, since peers may send that.
qor::SafeBuffer ParsePkcs1v15Block(pel::ByteView theBlock, size_t theBlockSize);
/// The data of a signature block. Strict, or a forger who tries random values would soon have one that passes.
qor::SafeBuffer ParsePkcs1v15Signature(pel::ByteView theBlock, size_t theBlockSize);

}  // namespace orb
