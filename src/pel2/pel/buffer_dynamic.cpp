// The heap-owning buffer. A new block is always filled before the old one goes, so the source may lie inside it.
#include "pel2/pel/buffer_dynamic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pel2/pel/encoding.h"
#include "pel2/pel/exception.h"

namespace pel {

template <typename Filler>
uint32_t BufferDynamic::Replace(size_t theSize, Filler theFiller) {
    uint8_t* block = nullptr;
    if (theSize != 0) {
        block = static_cast<uint8_t*>(std::malloc(theSize));
        if (block == nullptr) return kNteNoMemory;
        theFiller(block);
    }
    Release();
    Set(theSize, block);
    return kSuccess;
}

void BufferDynamic::Release() {
    if (eraser_ != nullptr && !empty()) eraser_(*this);
    std::free(data());
    Set(0, nullptr);
}

void BufferDynamic::InheritEraser(const BufferDynamic& theOther) {
    if (theOther.eraser_ != nullptr) eraser_ = theOther.eraser_;
}

BufferDynamic::BufferDynamic(size_t theSize) {
    ThrowIfFailed(BufferDynamic::Alloc(theSize));
}

BufferDynamic::BufferDynamic(ByteView theBytes) {
    ThrowIfFailed(BufferDynamic::Assign(theBytes.size(), theBytes.data()));
}

BufferDynamic::BufferDynamic(const BufferDynamic& theOther) : BufferDynamic(ByteView(theOther)) {
    InheritEraser(theOther);
}

BufferDynamic::BufferDynamic(BufferDynamic&& theOther) noexcept
    : Buffer(theOther.size(), theOther.data()), eraser_(theOther.eraser_) {
    theOther.Set(0, nullptr);
}

BufferDynamic& BufferDynamic::operator=(ByteView theBytes) {
    ThrowIfFailed(AssignFrom(theBytes));
    return *this;
}

BufferDynamic& BufferDynamic::operator=(const BufferDynamic& theOther) {
    if (this == &theOther) return *this;
    InheritEraser(theOther);
    ThrowIfFailed(AssignFrom(theOther));
    return *this;
}

BufferDynamic& BufferDynamic::operator=(BufferDynamic&& theOther) noexcept {
    if (this == &theOther) return *this;
    Release();
    InheritEraser(theOther);
    Set(theOther.size(), theOther.data());
    theOther.Set(0, nullptr);
    return *this;
}

BufferDynamic::~BufferDynamic() {
    Release();
}

uint32_t BufferDynamic::Assign(size_t theSize, const void* theData) {
    if (theSize == size()) return Buffer::Assign(theSize, theData);
    return Replace(theSize, [&](uint8_t* block) { std::memcpy(block, theData, theSize); });
}

// In both decoders the counting pass has checked the text, so the second pass cannot fail.
uint32_t BufferDynamic::AssignHex(const char* theText) {
    size_t count = 0;
    if (const uint32_t code = DecodeHex(theText, count, nullptr)) return code;
    return Replace(count, [&](uint8_t* block) { DecodeHex(theText, count, block); });
}

uint32_t BufferDynamic::AssignBase64(const char* theText, size_t theLength) {
    size_t count = 0;
    if (const uint32_t code = DecodeBase64(theText, theLength, count, nullptr)) return code;
    return Replace(count, [&](uint8_t* block) { DecodeBase64(theText, theLength, count, block); });
}

uint32_t BufferDynamic::Alloc(size_t theSize) {
    return Replace(theSize, [](uint8_t*) {});
}

uint32_t BufferDynamic::Realloc(size_t theSize) {
    if (theSize == size()) return kSuccess;
    // When realloc moves a block it abandons the old one unwiped.
    if (theSize == 0 || eraser_ != nullptr) {
        return Replace(theSize, [&](uint8_t* block) { std::copy_n(data(), std::min(size(), theSize), block); });
    }
    const void* block = std::realloc(data(), theSize);
    if (block == nullptr) return kNteNoMemory;
    Set(theSize, block);
    return kSuccess;
}

void BufferDynamic::Free() {
    Release();
}

void BufferDynamic::Resize(size_t theSize) {
    ThrowIfFailed(Realloc(theSize));
}

}  // namespace pel
