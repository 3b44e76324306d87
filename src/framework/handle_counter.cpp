// Issuing handles, and taking them back.
#include <mutex>
#include <utility>

#include "framework/handle_table.h"

namespace ulpk {
namespace {

// Hands out handles under one lock, counting up from last_ and passing over those in inUse_, a set
// made on demand and freed once empty.
constexpr CK_ULONG kLastHandle = std::numeric_limits<CK_ULONG>::max();

}  // namespace

CK_ULONG HandleCounter::Take() {
    const std::lock_guard lock(lock_);
    if (inUse_ == nullptr) inUse_ = new std::set<CK_ULONG>;
    // Handle 0 is CK_INVALID_HANDLE.
    Require(inUse_->size() < kLastHandle, CKR_HOST_MEMORY);
    // Ends because the check above leaves a handle free. With last_ at kLastHandle and 1 and 2 in
    // use, it tries 1 and 2 and stops at 3.
    do {
        last_ = last_ == kLastHandle ? 1 : last_ + 1;
    } while (inUse_->contains(last_));
    inUse_->insert(last_);
    return last_;
}

void HandleCounter::Give(CK_ULONG theHandle) {
    const std::lock_guard lock(lock_);
    if (inUse_ == nullptr) return;
    inUse_->erase(theHandle);
    // The null left behind makes the next Take build a new set.
    if (inUse_->empty()) delete std::exchange(inUse_, nullptr);
}

void HandleCounter::SkipTo(CK_ULONG theLast) {
    const std::lock_guard lock(lock_);
    last_ = theLast;
}

}  // namespace ulpk
