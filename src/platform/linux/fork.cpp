// The fork generation, and the handlers around a fork. The C library does the same for its own locks.
#include <pthread.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <span>

#include "platform/fork.h"

namespace platform {
namespace {

// As many as the module has, with room to spare. Filled at load, read at each fork.
constexpr size_t kMaxEntries = 16;

template <class Entry>
class Registry {
public:
    void Add(Entry theEntry) {
        const size_t place = count_.load();
        if (place == kMaxEntries) std::abort();  // A fault of the module, found by its first test.
        entries_[place] = theEntry;
        count_.store(place + 1);
    }
    std::span<const Entry> Entries() const { return std::span(entries_).first(count_.load()); }

private:
    std::array<Entry, kMaxEntries> entries_{};
    std::atomic<size_t> count_ = 0;
};

struct HeldLock {
    StaticMutex* mutex;
    ForkOrder order;
};

constinit std::atomic<ForkGeneration> gGeneration = 0;
constinit Registry<HeldLock> gLocks;
constinit Registry<void (*)()> gChildHandlers;

void TakeLocks() {
    for (const ForkOrder order : {ForkOrder::kOuter, ForkOrder::kInner}) {
        for (const HeldLock& lock : gLocks.Entries()) {
            if (lock.order == order) lock.mutex->lock();
        }
    }
}

void FreeLocks() {
    for (const HeldLock& lock : gLocks.Entries()) lock.mutex->unlock();
}

void StartChild() {
    gGeneration.fetch_add(1, std::memory_order_relaxed);
    FreeLocks();
    for (void (*handler)() : gChildHandlers.Entries()) handler();
}

[[gnu::constructor]] void WatchForForks() {
    pthread_atfork(TakeLocks, FreeLocks, StartChild);
}

}  // namespace

ForkGeneration CurrentForkGeneration() {
    return gGeneration.load(std::memory_order_relaxed);
}

void HoldAcrossForks(StaticMutex& theMutex, ForkOrder theOrder) {
    gLocks.Add({&theMutex, theOrder});
}

void CallInEachChild(void (*theHandler)()) {
    gChildHandlers.Add(theHandler);
}

}  // namespace platform
