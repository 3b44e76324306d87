// The home of every PIN and key: a dynamic buffer that wipes each block before it lets it go.
#pragma once

#include "pel2/pel/buffer_dynamic.h"

namespace qor {

/// Alloc, Realloc, Free and the destructor all wipe. So does any pel::BufferDynamic that one is copied or moved into.
class SafeBuffer : public pel::BufferDynamic {
public:
    SafeBuffer() { SetEraser(&Wipe); }
    explicit SafeBuffer(size_t theSize) : BufferDynamic(theSize) { SetEraser(&Wipe); }
    explicit SafeBuffer(pel::ByteView theBytes) : BufferDynamic(theBytes) { SetEraser(&Wipe); }
    SafeBuffer& operator=(pel::ByteView theBytes);

    /// Seeds the generators that Scramble draws from. They are the module's own, one for each thread.
    static void SeedScramble(uint32_t theSeed);

private:
    static void Wipe(pel::MutableByteView theBlock);
    static void Scramble(pel::MutableByteView theBlock);
};

}  // namespace qor
