// The values that the token's commands take and give.
#pragma once

#include <array>
#include <cstdint>

/// Opaque bytes that the token hands out and wants back with every file, key and login command.
using DeviceSession = std::array<uint8_t, 32>;

/// The token's files are numbered from 0 to 240.
using FileId = uint8_t;

/// The kind of key that the token generates, loads or is shown.
enum class EParamSet : uint8_t {
    kRsa1024 = 6,
    kRsa1536 = 7,
    kRsa2048 = 8,
    kDstu163 = 9,
    kDstu191 = 10,
    kDstu257 = 11,
    kDstu431 = 12,
    kRsa512 = 13,
};

/// Selects one field of the token's information. Words are four bytes, least significant first.
enum class InfoTag : uint8_t {
    kLabel = 0,
    kSerialNumber = 1,
    kModel = 3,
    kManufacturer = 5,
    kHardwareVersion = 7,  ///< A word: the major version in its top byte, the minor in the byte below.
    kStateFlags = 8,       ///< A word of the two kState flags.
    kRandomLength = 9,     ///< A word: how many random bytes InitializeSO and ChangePinExt carry.
};

inline constexpr uint32_t kStateTokenInitialized = 0x100;
inline constexpr uint32_t kStateUserPinInitialized = 0x200;

/// Set in the word of ReadDeviceLogged while a user is logged in.
inline constexpr uint32_t kDeviceUserLogged = 0x2;

/// What the token says about itself. The texts are padded with blanks.
struct TokenInfoRecord {
    std::array<uint8_t, 32> manufacturer{};
    std::array<uint8_t, 16> model{};
    uint8_t hardwareMajor = 0;
    uint8_t hardwareMinor = 0;
    std::array<uint8_t, 16> serialNumber{};
    std::array<uint8_t, 32> label{};
    bool tokenInitialized = false;
    bool userPinInitialized = false;
};
static_assert(sizeof(TokenInfoRecord) == 100);
