// SHA-1 and SHA-256 for the mechanisms. They run in the module; the token never hashes.
#pragma once

#include "cryptoki/cryptoki.h"
#include "objects/rsa/pkcs1.h"
#include "platform/hash.h"

namespace orb {

/// All that differs between the two.
struct ShaAlgorithm {
    const char* name;
    size_t size;
    qor::SafeBuffer (*makeDigestInfo)(pel::ByteView theHash);
    const char* unavailableText;
};

inline constexpr ShaAlgorithm kSha1{platform::kSha1Name, 20, MakeSha1DigestInfo, "SHA-1 Hasher not available"};
inline constexpr ShaAlgorithm kSha256{platform::kSha256Name, 32, MakeSha256DigestInfo, "SHA-256 Hasher not available"};

/// One running hash, reused from operation to operation. Without a successful Init it is CKR_MECHANISM_INVALID.
class ShaHasher {
public:
    explicit ShaHasher(const ShaAlgorithm& theAlgorithm) : algorithm_(theAlgorithm) {}

    size_t GetSize() const { return algorithm_.size; }

    void Init();
    void Update(pel::ByteView theData);
    /// Hashes the last of the data, which may be none, and writes GetSize() bytes.
    void Finish(pel::ByteView theLastData, pel::MutableByteView theHash);
    /// Finish, and the hash in the block that an RSA key of that size signs.
    qor::SafeBuffer FinishAsBlock(const ulpk::SessionFrame& theSession, pel::ByteView theLastData, size_t theBlockSize);
    void Clear() { hash_.Clear(); }

private:
    const ShaAlgorithm& algorithm_;
    platform::Hash hash_;
};

}  // namespace orb
