// What the token fixes for every RSA key: the public exponent, the sizes and the mechanisms.
#pragma once

#include <array>
#include <climits>

#include "cryptoki/cryptoki.h"
#include "device/device_types.h"
#include "pel2/pel/buffer.h"

namespace orb {

/// 65537. The token knows no other exponent, so no key stores one.
inline constexpr std::array<uint8_t, 3> RsaFixedPublicExponent = {0x01, 0x00, 0x01};

inline constexpr std::array<CK_MECHANISM_TYPE, 4> RsaPublicKeyAllowedMechanisms = {
    CKM_RSA_X_509, CKM_RSA_PKCS, CKM_SHA1_RSA_PKCS, CKM_SHA256_RSA_PKCS};
inline constexpr auto RsaPrivateKeyAllowedMechanisms = RsaPublicKeyAllowedMechanisms;

struct RsaKeySize {
    CK_ULONG bits;
    EParamSet paramSet;
};

inline constexpr RsaKeySize kRsaKeySizes[] = {
    {512, EParamSet::kRsa512}, {1024, EParamSet::kRsa1024}, {1536, EParamSet::kRsa1536}, {2048, EParamSet::kRsa2048}};

inline constexpr CK_ULONG kMinRsaBits = 512;
/// The least size on a token that does not support RSA-512.
inline constexpr CK_ULONG kCommonMinRsaBits = 1024;
inline constexpr CK_ULONG kMaxRsaBits = 2048;

constexpr size_t BitsToBytes(CK_ULONG theBits) {
    return theBits / CHAR_BIT;
}

/// A key's size is the length of its modulus. Leading zeros count, since the token is handed them too.
constexpr CK_ULONG CountModulusBits(pel::ByteView theModulus) {
    return static_cast<CK_ULONG>(theModulus.size() * CHAR_BIT);
}

/// Refuses a size that is none of kRsaKeySizes with the given code and text.
EParamSet RequireRsaParamSet(CK_ULONG theBits, CK_RV theRefusal, const char* theText = "");

// These two refuse with CKR_ATTRIBUTE_VALUE_INVALID.
void CheckModulusBits(pel::ByteView theModulus, CK_ULONG theBits);
void CheckPublicExponent(pel::ByteView theExponent);

}  // namespace orb
