// The home of every PIN and key: a dynamic buffer that wipes each block before it lets it go.
#pragma once

#include "pel2/pel/buffer_dynamic.h"

namespace qor {

class SafeBuffer : public pel::BufferDynamic {
public:
    SafeBuffer() = default;
    explicit SafeBuffer(size_t theSize) : BufferDynamic(theSize) {}
    explicit SafeBuffer(pel::ByteView theBytes) : BufferDynamic(theBytes) {}
    SafeBuffer(const SafeBuffer&) = default;
    SafeBuffer(SafeBuffer&&) noexcept = default;
    SafeBuffer& operator=(pel::ByteView theBytes);
    SafeBuffer& operator=(const SafeBuffer&) = default;
    SafeBuffer& operator=(SafeBuffer&&) noexcept = default;
    ~SafeBuffer() override;

    uint32_t Realloc(size_t theSize) override;
    void Free() override;

    /// Seeds the generators that Scramble draws from. They are the module's own, one for each thread.
    static void SeedScramble(uint32_t theSeed);

private:
    void Wipe();
    void Scramble();
};

}  // namespace qor
