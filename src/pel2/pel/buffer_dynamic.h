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
};

}  // namespace pel
