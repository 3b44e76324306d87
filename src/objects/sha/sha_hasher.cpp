// The platform's hash, with the refusals of PKCS#11.
#include "objects/sha/sha_hasher.h"

#include "cryptoki/exception.h"

namespace orb {

// Runs a platform hash from Init through Update to Finish, and can wrap the result for RSA.
void ShaHasher::Init() {
    ulpk::Require(hash_.Init(algorithm_.name), CKR_MECHANISM_INVALID, algorithm_.unavailableText);
}

void ShaHasher::Update(pel::ByteView theData) {
    ulpk::Require(hash_.IsInitialized(), CKR_MECHANISM_INVALID, algorithm_.unavailableText);
    hash_.Update(theData);
}

void ShaHasher::Finish(pel::ByteView theLastData, pel::MutableByteView theHash) {
    // Goes through Update even for empty data, so that finishing without Init is refused too.
    Update(theLastData);
    hash_.Final(theHash);
}

qor::SafeBuffer ShaHasher::FinishAsBlock(const ulpk::SessionFrame& theSession, pel::ByteView theLastData,
                                         size_t theBlockSize) {
    qor::SafeBuffer hash(GetSize());
    Finish(theLastData, hash);
    // With SHA-256 and a 2048-bit key, 32 bytes of hash become a DigestInfo of 51 and a block of
    // 256.
    return FormatPkcs1v15Block(theSession, Pkcs1BlockType::kSignature, algorithm_.makeDigestInfo(hash), theBlockSize);
}

}  // namespace orb
