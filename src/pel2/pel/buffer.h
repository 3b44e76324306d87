// The byte-string interface that every layer shares, and its plain and fixed-size forms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pel {

/// What functions take. Every buffer converts to both.
using ByteView = std::span<const uint8_t>;
using MutableByteView = std::span<uint8_t>;

/// A view of bytes that belong to somebody else. Operations answer 0 or a code of error_codes.h.
class Buffer {
public:
    Buffer() = default;
    Buffer(size_t theSize, const void* theData) { Set(theSize, theData); }
    Buffer(const Buffer&) = default;
    Buffer& operator=(const Buffer&) = default;
    virtual ~Buffer() = default;

    virtual uint32_t Assign(size_t theSize, const void* theData);
    virtual uint32_t AssignHex(const char* theText);
    virtual uint32_t AssignBase64(const char* theText, size_t theLength);
    virtual uint32_t AssignString(const char* theText);
    uint32_t AssignFrom(ByteView theOther) { return Assign(theOther.size(), theOther.data()); }

    size_t GetSize() const { return size_; }
    uint8_t* GetData() { return data_; }
    const uint8_t* GetData() const { return data_; }
    void Set(size_t theSize, const void* theData) {
        size_ = theSize;
        data_ = static_cast<uint8_t*>(const_cast<void*>(theData));
    }

    void Fill(uint8_t theByte);
    std::string AsString() const;
    bool operator==(const Buffer& theOther) const;

    // A buffer is a contiguous range, so it works with std::span and the standard algorithms.
    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t* begin() { return data_; }
    uint8_t* end() { return data_ + size_; }
    const uint8_t* begin() const { return data_; }
    const uint8_t* end() const { return data_ + size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

/// Exactly N bytes, kept inside the object.
template <size_t N>
class BufferStatic : public Buffer {
public:
    BufferStatic() { Set(N, storage_.data()); }
    BufferStatic(const BufferStatic& theOther) : BufferStatic() { storage_ = theOther.storage_; }
    BufferStatic& operator=(const BufferStatic& theOther) {
        storage_ = theOther.storage_;
        return *this;
    }

private:
    std::array<uint8_t, N> storage_{};
};

/// The characters of a text as bytes.
inline ByteView AsBytes(std::string_view theText) {
    return {reinterpret_cast<const uint8_t*>(theText.data()), theText.size()};
}

}  // namespace pel
