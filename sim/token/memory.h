// What a token keeps without power.
#pragma once

#include <map>
#include <optional>

#include "sim/bytes.h"
#include "sim/token_model.h"

namespace sim {

/// A PIN as the token keeps it: only a salted hash, and nothing at all until one is set.
struct StoredPin {
    Bytes salt;
    Bytes hash;

    bool IsSet() const { return !hash.empty(); }
    /// These two throw a Refusal.
    void Set(ByteView thePin);
    void Verify(ByteView thePin) const;
};

struct Memory {
    static constexpr size_t kDefaultCapacity = size_t{256} * 1024;

    /// A blank token with a serial number of its own.
    static Memory Blank(const TokenModel& theModel);
    /// The reverse of Serialise; no result for anything else.
    static std::optional<Memory> Parse(ByteView theImage);
    Bytes Serialise() const;

    /// Only the contents of files count, so an empty file can always be made.
    size_t Used() const;
    /// Throws a Refusal unless a file can grow from the one size to the other.
    void RequireRoom(size_t theOldSize, size_t theNewSize) const;

    TokenModel model;
    Bytes serial;
    Bytes label;
    StoredPin soPin;
    StoredPin userPin;
    size_t capacity = kDefaultCapacity;
    std::map<uint8_t, Bytes> files;
};

}  // namespace sim
