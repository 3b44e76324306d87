// The hashes through CNG.
#include "platform/hash.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <stdexcept>
#include <string_view>

namespace platform {
namespace {

// Computes SHA-1 and SHA-256 digests through a CNG provider and a hash object made from it. Init
// looks the name up in the table and starts a fresh hash, Update feeds it, and Final writes the
// digest. Failing CNG calls go through Check, which throws, while Init answers an unknown name, or
// any name before RegisterHashes, with false.
struct Algorithm {
    std::string_view name;
    const wchar_t* identifier;
    size_t size;
};

constexpr std::array kAlgorithms = {Algorithm{kSha1Name, BCRYPT_SHA1_ALGORITHM, 20},
                                    Algorithm{kSha256Name, BCRYPT_SHA256_ALGORITHM, 32}};

constinit std::atomic<bool> gRegistered = false;

void Check(bool theCondition) {
    if (!theCondition) throw std::runtime_error("Hash operation failed");
}

}  // namespace

void RegisterHashes() {
    gRegistered = true;
}

// The provider is the costly part, so it is kept for as long as the algorithm stays the same.
struct Hash::State {
    explicit State(const Algorithm& theAlgorithm) : algorithm(theAlgorithm) {
        Check(BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&provider, algorithm.identifier, nullptr, 0)));
    }
    // The hash object goes before the provider it was made from.
    ~State() {
        Drop();
        BCryptCloseAlgorithmProvider(provider, 0);
    }
    void Drop() {
        if (running != nullptr) BCryptDestroyHash(running);
        running = nullptr;
    }

    const Algorithm& algorithm;
    BCRYPT_ALG_HANDLE provider = nullptr;
    BCRYPT_HASH_HANDLE running = nullptr;
};

Hash::Hash() = default;
Hash::~Hash() = default;

bool Hash::Init(const char* theName) {
    size_ = 0;
    const auto* algorithm = std::ranges::find(kAlgorithms, std::string_view(theName), &Algorithm::name);
    if (!gRegistered || algorithm == kAlgorithms.end()) return false;

    // The state refers to an entry of the static table, so equal addresses mean the same
    // algorithm, and the open provider is used again.
    if (!state_ || &state_->algorithm != algorithm) state_ = std::make_unique<State>(*algorithm);
    state_->Drop();
    Check(BCRYPT_SUCCESS(BCryptCreateHash(state_->provider, &state_->running, nullptr, 0, nullptr, 0, 0)));
    size_ = algorithm->size;
    return true;
}

void Hash::Update(std::span<const uint8_t> theData) {
    // CNG takes the length as a ULONG, so a longer span is refused rather than cut.
    Check(IsInitialized() && theData.size() <= ULONG_MAX);
    if (theData.empty()) return;
    auto* data = const_cast<uint8_t*>(theData.data());
    Check(BCRYPT_SUCCESS(BCryptHashData(state_->running, data, static_cast<ULONG>(theData.size()), 0)));
}

void Hash::Final(std::span<uint8_t> theDigest) {
    // The span may be larger than needed: SHA-1 fills the first 20 bytes of a 32-byte one.
    Check(IsInitialized() && theDigest.size() >= size_);
    Check(BCRYPT_SUCCESS(BCryptFinishHash(state_->running, theDigest.data(), static_cast<ULONG>(size_), 0)));
}

void Hash::Clear() noexcept {
    size_ = 0;
    if (state_) state_->Drop();
}

}  // namespace platform
