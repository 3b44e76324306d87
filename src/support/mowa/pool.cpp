// The life of a pool, and the batches of its mutexes.
#include "support/mowa/pool.h"

#include "platform/fork.h"

namespace mowa {
namespace {

// As many as fit into a pool's first block.
constexpr size_t kMutexesPerBatch = 64;

constinit platform::StaticMutex gPoolsLock;
const platform::HeldAcrossForks gPoolsLockAcrossForks(gPoolsLock, platform::ForkOrder::kInner);

}  // namespace

std::lock_guard<platform::StaticMutex> Pool::LockPools() {
    return std::lock_guard(gPoolsLock);
}

Pool::Pool(std::shared_ptr<Pool> theParent) : parent_(std::move(theParent)) {
    const auto lock = LockPools();
    if (!parent_) ThrowIfFailed(platform::InitializeRuntime());
    const platform::Status status = platform::CreatePool(parent_ ? parent_->pool_ : nullptr, pool_);
    // A constructor that throws gets no destructor call, so the root's start of the runtime is
    // undone here.
    if (status != 0 && !parent_) platform::TerminateRuntime();
    ThrowIfFailed(status);
}

Pool::~Pool() {
    const auto lock = LockPools();
    platform::DestroyPool(pool_);
    // The parent is released after this body, when the lock is free again, so its own destructor
    // can take it.
    if (!parent_) platform::TerminateRuntime();
}

std::unique_ptr<MutexLocal> Pool::CreateMutexLocal(uint32_t theFlags) {
    return std::make_unique<MutexLocal>(TakePlaceInBatch(), theFlags);
}

std::shared_ptr<Pool> Pool::TakePlaceInBatch() {
    const std::lock_guard lock(batchLock_);
    // A batch whose mutexes are all gone has expired, so a new one is made even when places are
    // left. The 65th mutex in a row needs a new one too.
    std::shared_ptr<Pool> batch = placesLeft_ > 0 ? batch_.lock() : nullptr;
    if (!batch) {
        // Takes the pools lock while batchLock_ is held; taking the two in the reverse order
        // elsewhere could deadlock.
        batch = std::make_shared<Pool>(shared_from_this());
        batch_ = batch;
        placesLeft_ = kMutexesPerBatch;
    }
    --placesLeft_;
    return batch;
}

}  // namespace mowa
