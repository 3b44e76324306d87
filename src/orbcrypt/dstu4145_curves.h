// The four curves of DSTU 4145-2002 that the token works on: y^2 + xy = x^3 + ax^2 + b over GF(2^m).
#pragma once

#include "orbcrypt/sboxes.h"

namespace orb {

/// The codes of the parameter sets, which are also the token's key types for them.
inline constexpr uint32_t kDstu4145Set163 = 9;
inline constexpr uint32_t kDstu4145Set191 = 10;
inline constexpr uint32_t kDstu4145Set257 = 11;
inline constexpr uint32_t kDstu4145Set431 = 12;

/// The DER DSTU4145Params that names the standard's curve of that number and carries the default S-box.
consteval std::array<uint8_t, 83> NamedCurveRecord(uint8_t theNumber) {
    auto head = HexBytes("3051060d2a862402010101010301010200");
    head.back() = theNumber;
    return JoinBytes(head, GostSBoxTables[0]);
}

inline constexpr auto Dstu4145CurveParams163 = NamedCurveRecord(0);
inline constexpr auto Dstu4145CurveParams191 = NamedCurveRecord(4);
inline constexpr auto Dstu4145CurveParams257 = NamedCurveRecord(6);
inline constexpr auto Dstu4145CurveParams431 = NamedCurveRecord(9);

struct Dstu4145Curve {
    uint32_t set;
    std::string_view oid;
    pel::ByteView record;  ///< The CKA_EC_PARAMS of the curve's built-in domain parameters.
    uint32_t signatureSize;

    // What an explicit description of the curve must say.
    int32_t degree;
    std::span<const int32_t> exponents;  ///< The middle terms of the field polynomial: k, or k, j and l.
    int32_t a;
    pel::ByteView b;          ///< Least significant byte first.
    pel::ByteView order;      ///< The content of a DER INTEGER.
    pel::ByteView basePoint;  ///< Compressed, least significant byte first.
    /// The two smaller curves accept any top byte. Stored keys may rely on that, and the token uses its own point.
    size_t basePointBytesCompared;
};

/// In order of degree.
extern const std::array<Dstu4145Curve, 4> kDstu4145Curves;

}  // namespace orb
