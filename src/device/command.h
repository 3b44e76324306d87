// The vocabulary of a command's body: the command byte and the fields that follow it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pel2/pel/buffer.h"

enum class Command : uint8_t {
    kCreateFile = 0x01,
    kDeleteFile = 0x02,
    kGetFileInfo = 0x03,
    kWriteFile = 0x04,
    kReadFile = 0x05,
    kReadInfo = 0x10,
    kWriteInfo = 0x11,
    kInitializeSO = 0x30,
    kInitPin = 0x31,
    kChangePin = 0x32,
    kChangePinExt = 0x33,
    kLoginSo = 0x34,
    kVerifyUserPassword = 0x35,
    kOpenDevSession = 0x36,
    kClearDevSession = 0x37,
    kLoginUser = 0x38,
    kLogout = 0x39,
    kReadDeviceLogged = 0x3A,
    kSendReceive = 0x3B,
    kUserRandom = 0xA1,
    kGenerateKeyPair = 0xA2,
    kGenerateSignature = 0xA4,
    kVerifySignature = 0xA5,
    kDeriveKey = 0xA7,
    kEncrypt = 0xA8,
    kDecrypt = 0xA9,
    kLoadKey = 0xB0,
};

namespace field {

/// Every field is a little-endian number followed by bytes; either half may be missing.
struct Field {
    size_t width;
    uint64_t number;
    pel::ByteView bytes;

    constexpr size_t GetSize() const { return width + bytes.size(); }
    constexpr bool NumberFits() const { return number >> (8 * width) == 0; }
};

/// A number or an enumerator, in one, two or four bytes.
constexpr Field U8(auto theValue) {
    return {1, static_cast<uint64_t>(theValue), {}};
}
constexpr Field U16(uint64_t theValue) {
    return {2, theValue, {}};
}
constexpr Field U32(uint64_t theValue) {
    return {4, theValue, {}};
}

/// Bytes as they are, or behind their length in one or two bytes.
constexpr Field Raw(pel::ByteView theBytes) {
    return {0, 0, theBytes};
}
constexpr Field Prefixed8(pel::ByteView theBytes) {
    return {1, theBytes.size(), theBytes};
}
constexpr Field Prefixed16(pel::ByteView theBytes) {
    return {2, theBytes.size(), theBytes};
}

}  // namespace field
