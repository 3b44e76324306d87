// Puts a watcher in front of a function that a library imports and that releases a heap block.
#pragma once

#include "tests/loaded/system.h"

namespace test::system {

/// Fits free, realloc and operator delete alike: on x86-64 a surplus argument or result does no harm.
using Releaser = void* (*)(void* theBlock, size_t theSize);

/// Looks at the block and goes on to the function. There is one class for each function that is watched.
template <int kNumber, size_t (*kSizeOf)(void*)>
struct Redirection {
    static Releaser To(Releaser theOriginal, BlockWatcher theWatcher) {
        original = theOriginal;
        watcher = theWatcher;
        return [](void* block, size_t size) {
            if (block != nullptr) watcher({static_cast<const char*>(block), kSizeOf(block)});
            return original(block, size);
        };
    }

    static inline Releaser original = nullptr;
    static inline BlockWatcher watcher = nullptr;
};

}  // namespace test::system
