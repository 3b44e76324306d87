// SHA-1 and SHA-256 from the platform's library: LibTomCrypt on Linux, CNG on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

inline constexpr const char* kSha1Name = "sha1";
inline constexpr const char* kSha256Name = "sha256";

/// Makes both names known to Hash::Init. May be called again, and from any thread.
void RegisterHashes();

/// One running hash. A failure of the library throws std::runtime_error.
class Hash {
public:
    Hash();
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    ~Hash();

    /// Starts anew. False when the name is not registered; the hash is then not initialised.
    [[nodiscard]] bool Init(const char* theName);
    bool IsInitialized() const { return size_ != 0; }
    /// The size of the digest in bytes; 0 when not initialised.
    size_t GetSize() const { return size_; }

    void Update(std::span<const uint8_t> theData);
    /// Writes GetSize() bytes. The next message begins with Init.
    void Final(std::span<uint8_t> theDigest);
    /// Forgets the message so far, and keeps the memory for the next Init.
    void Clear() noexcept;

private:
    struct State;

    std::unique_ptr<State> state_;
    size_t size_ = 0;
};

}  // namespace platform
