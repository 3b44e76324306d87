// Wiping, and the scrambling that keeps a wiped block from standing out in a memory dump.
#include "support/safe_buffer.h"

#include <atomic>
#include <cstring>

#include "pel2/pel/bytes.h"

namespace qor {
namespace {

constinit std::atomic<uint32_t> gSeed = 1;

// The sample generator of the C standard. rand itself is the host's, and must be neither seeded nor drained.
uint32_t DrawRandom() {
    constinit thread_local uint32_t seed = 1;
    constinit thread_local uint32_t state = 1;
    if (const uint32_t latest = gSeed.load(std::memory_order_relaxed); latest != seed) state = seed = latest;
    state = state * 1103515245 + 12345;
    return state >> 16 & 0x7FFF;
}

}  // namespace

SafeBuffer& SafeBuffer::operator=(pel::ByteView theBytes) {
    BufferDynamic::operator=(theBytes);
    return *this;
}

void SafeBuffer::SeedScramble(uint32_t theSeed) {
    gSeed.store(theSeed, std::memory_order_relaxed);
}

void SafeBuffer::Wipe(pel::MutableByteView theBlock) {
    pel::WipeBuffer(theBlock);
    Scramble(theBlock);
}

void SafeBuffer::Scramble(pel::MutableByteView theBlock) {
    constexpr size_t kWordsPerDraw = 4;
    const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(theBlock.data()));
    uint32_t random = DrawRandom();
    for (size_t i = 0; i < theBlock.size() / sizeof(uint32_t); ++i) {
        const uint32_t word = random ^ address ^ static_cast<uint32_t>(i << 24 | i << 8);
        std::memcpy(theBlock.data() + i * sizeof(word), &word, sizeof(word));
        if (i % kWordsPerDraw == 0) random = DrawRandom();
    }
    pel::KeepStores(theBlock.data());
}

}  // namespace qor
