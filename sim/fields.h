// Reading and writing the fields of commands, answers and key blocks.
#pragma once

#include <utility>

#include "sim/bytes.h"
#include "sim/status.h"

namespace sim {

/// Takes fields off the front of a byte string, without copying them. Running short is Status::kBadLength.
class FieldReader {
public:
    explicit FieldReader(ByteView theBytes) : rest_(theBytes) {}

    ByteView Take(size_t theCount) {
        Require(theCount <= rest_.size(), Status::kBadLength);
        const ByteView field = rest_.first(theCount);
        rest_ = rest_.subspan(theCount);
        return field;
    }
    ByteView TakeRest() { return Take(rest_.size()); }

    uint8_t U8() { return Take(1)[0]; }
    uint32_t U16() { return LittleEndian(2); }
    uint32_t U32() { return LittleEndian(4); }
    ByteView U8Prefixed() { return Take(U8()); }
    ByteView U16Prefixed() { return Take(U16()); }
    /// RSA blobs and key blocks alone give their lengths high byte first.
    ByteView BigEndianPrefixed() {
        const ByteView length = Take(2);
        return Take(size_t{length[0]} << 8 | length[1]);
    }

    bool AtEnd() const { return rest_.empty(); }
    void End() const { Require(AtEnd(), Status::kBadLength); }

private:
    uint32_t LittleEndian(size_t theSize) {
        uint32_t value = 0;
        for (size_t i = 0; i < theSize; ++i) value |= uint32_t{U8()} << (8 * i);
        return value;
    }

    ByteView rest_;
};

/// The reverse of FieldReader.
class FieldWriter {
public:
    FieldWriter& Put(ByteView theField) {
        for (const uint8_t byte : theField) bytes_.push_back(byte);
        return *this;
    }

    FieldWriter& U8(size_t theValue) {
        bytes_.push_back(static_cast<uint8_t>(theValue));
        return *this;
    }
    FieldWriter& U16(size_t theValue) { return U8(theValue).U8(theValue >> 8); }
    FieldWriter& U32(size_t theValue) { return U16(theValue).U16(theValue >> 16); }
    FieldWriter& U8Prefixed(ByteView theField) { return U8(theField.size()).Put(theField); }
    FieldWriter& U16Prefixed(ByteView theField) { return U16(theField.size()).Put(theField); }
    FieldWriter& BigEndianPrefixed(ByteView theField) {
        return U8(theField.size() >> 8).U8(theField.size()).Put(theField);
    }

    Bytes Finish() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

}  // namespace sim
