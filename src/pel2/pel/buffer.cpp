// The assignments of a buffer whose size is fixed: they take exactly that many bytes.
#include "pel2/pel/buffer.h"

#include <algorithm>
#include <cstring>

#include "pel2/pel/encoding.h"
#include "pel2/pel/error_codes.h"

namespace pel {

uint32_t Buffer::Assign(size_t theSize, const void* theData) {
    // The size must match exactly: shorter data is refused with the same code as longer data, and
    // the old contents stay.
    if (theSize != size_) return kErrorInsufficientBuffer;
    // The source may overlap this buffer, which memmove permits.
    if (size_ != 0 && data_ != nullptr) std::memmove(data_, theData, size_);
    return kSuccess;
}

uint32_t Buffer::AssignHex(const char* theText) {
    size_t size = 0;
    if (const uint32_t code = DecodeHex(theText, size, nullptr)) return code;
    // The first pass only measured the text. The second writes to data_, and runs only when the
    // decoded size equals the fixed one.
    return size == size_ ? DecodeHex(theText, size, data_) : kErrorInsufficientBuffer;
}

uint32_t Buffer::AssignBase64(const char* theText, size_t theLength) {
    size_t size = 0;
    if (const uint32_t code = DecodeBase64(theText, theLength, size, nullptr)) return code;
    return size == size_ ? DecodeBase64(theText, theLength, size, data_) : kErrorInsufficientBuffer;
}

uint32_t Buffer::AssignString(const char* theText) {
    return Assign(StringLength(theText), theText);
}

void Buffer::Fill(uint8_t theByte) {
    std::ranges::fill(*this, theByte);
}

std::string Buffer::AsString() const {
    return {begin(), end()};
}

bool Buffer::operator==(const Buffer& theOther) const {
    // Buffers of different sizes compare unequal, and two empty ones compare equal.
    return std::ranges::equal(*this, theOther);
}

}  // namespace pel
