// A cursor over somebody else's bytes, for parsing and building device messages without copies.
#pragma once

#include "pel2/pel/buffer.h"

namespace pel {

/// The size is what is left. An operation that needs more answers kErrorInsufficientBuffer and moves nothing.
/// A cursor with null data only counts, which measures a message before it is built.
class BufferShifting : public Buffer {
public:
    BufferShifting(size_t theSize, const void* theData) : Buffer(theSize, theData) {}
    explicit BufferShifting(ByteView theBytes) : Buffer(theBytes.size(), theBytes.data()) {}

    uint32_t Skip(size_t theCount);
    uint32_t ReadBytes(size_t theCount, void* theDestination);

    /// Numbers are read in the host's order, which is little-endian.
    uint32_t ReadUInt8(uint8_t& theValue) { return ReadBytes(sizeof(theValue), &theValue); }
    uint32_t ReadUInt16(uint16_t& theValue) { return ReadBytes(sizeof(theValue), &theValue); }
    uint32_t ReadUInt32(uint32_t& theValue) { return ReadBytes(sizeof(theValue), &theValue); }

    uint32_t WriteBytes(ByteView theBytes);
    uint32_t WriteUInt8(uint8_t theValue) { return WriteBytes({&theValue, 1}); }
};

}  // namespace pel
