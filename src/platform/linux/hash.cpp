// The hashes through LibTomCrypt's registry.
#include "platform/hash.h"

#include <tomcrypt.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "platform/fork.h"

namespace platform {
namespace {

// The registry has no lock of its own. Only the first registration writes to it, and no look-up precedes its end.
constinit StaticMutex gRegistryLock;
const HeldAcrossForks gRegistryLockAcrossForks(gRegistryLock, ForkOrder::kInner);
constinit std::atomic<bool> gRegistered = false;

void Check(bool theCondition) {
    if (!theCondition) throw std::runtime_error("Hash operation failed");
}

}  // namespace

void RegisterHashes() {
    const std::lock_guard lock(gRegistryLock);
    register_hash(&sha1_desc);
    register_hash(&sha256_desc);
    gRegistered = true;
}

struct Hash::State {
    ~State() { Wipe(); }
    void Wipe() { explicit_bzero(&running, sizeof(running)); }

    const ltc_hash_descriptor* descriptor = nullptr;
    hash_state running{};
};

Hash::Hash() = default;
Hash::~Hash() = default;

bool Hash::Init(const char* theName) {
    size_ = 0;
    const int index = gRegistered ? find_hash(theName) : -1;
    if (index < 0) return false;

    if (!state_) state_ = std::make_unique<State>();
    state_->descriptor = &hash_descriptor[index];
    Check(state_->descriptor->init(&state_->running) == CRYPT_OK);
    size_ = state_->descriptor->hashsize;
    return true;
}

void Hash::Update(std::span<const uint8_t> theData) {
    Check(IsInitialized());
    if (theData.empty()) return;  // The library would abort on a null pointer.
    Check(state_->descriptor->process(&state_->running, theData.data(), theData.size()) == CRYPT_OK);
}

void Hash::Final(std::span<uint8_t> theDigest) {
    Check(IsInitialized() && theDigest.size() >= size_);
    Check(state_->descriptor->done(&state_->running, theDigest.data()) == CRYPT_OK);
}

void Hash::Clear() noexcept {
    size_ = 0;
    if (state_) state_->Wipe();
}

}  // namespace platform
