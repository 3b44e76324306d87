// The status bytes with which the simulated token answers.
#pragma once

#include <cstdint>

namespace sim {

enum class Status : uint8_t {
    kOk = 0,
    kUnknownCommand = 5,
    kBadSignature = 18,
    kBadIndex = 21,  ///< No such information tag, or a file id that cannot serve the purpose.
    kWrongPin = 32,
    kPinNotSet = 35,
    kBadKeyType = 36,
    kBadKey = 37,
    kBadLength = 39,  ///< Also a command whose fields do not add up, and an RSA input that is not below the modulus.
    kTooManySessions = 40,
    kNoSuchSession = 41,
    kNotLoggedIn = 48,
    kMemoryFull = 103,
    kFileNotFound = 105,
    kFileExists = 106,
    kForbidden = 108,  ///< Creating, reading or writing a key file; writing a fixed information tag.
};

/// Ends a command from any depth; the token turns it into the answer.
struct Refusal {
    Status status;
};

inline void Require(bool theCondition, Status theOtherwise) {
    if (!theCondition) throw Refusal{theOtherwise};
}

}  // namespace sim
