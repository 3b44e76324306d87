// A buffer that owns a heap block and takes the size of whatever it is given.
#pragma once

#include "pel2/pel/buffer.h"

namespace pel {

/// Constructors and assignment operators throw pel::Exception where the other operations return a code.
class BufferDynamic : public Buffer {
public:
    BufferDynamic() = default;
    explicit BufferDynamic(size_t theSize);
    explicit BufferDynamic(ByteView theBytes);
    BufferDynamic(const BufferDynamic& theOther);
    BufferDynamic(BufferDynamic&& theOther) noexcept;
    BufferDynamic& operator=(ByteView theBytes);
    BufferDynamic& operator=(const BufferDynamic& theOther);
    BufferDynamic& operator=(BufferDynamic&& theOther) noexcept;
    ~BufferDynamic() override;

    uint32_t Assign(size_t theSize, const void* theData) override;
    uint32_t AssignHex(const char* theText) override;
    uint32_t AssignBase64(const char* theText, size_t theLength) override;

    /// A new block; the contents are not carried over. A refusal leaves the old block as it was.
    virtual uint32_t Alloc(size_t theSize);
    /// A new size; the contents are kept as far as they fit.
    virtual uint32_t Realloc(size_t theSize);
    virtual void Free();

    /// Realloc that throws.
    void Resize(size_t theSize);

protected:
    /// Overwrites a block that is about to be freed.
    using Eraser = void (*)(MutableByteView theBlock);
    void SetEraser(Eraser theEraser) { eraser_ = theEraser; }

private:
    template <typename Filler>
    uint32_t Replace(size_t theSize, Filler theFiller);
    void Release();
    void InheritEraser(const BufferDynamic& theOther);

    // Passes to every buffer that this one is copied or moved into, so a secret is wiped whatever its owner's type.
    Eraser eraser_ = nullptr;
};

}  // namespace pel
