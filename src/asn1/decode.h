// BER decoding of the types in ulvar_types.asn1 into plain values, so that no caller meets the generated code.
//
// Each function answers nothing for input that is malformed, cut short or of another type. Bytes after the first
// complete value are ignored, and no size or range is checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pel2/pel/buffer.h"

namespace asn1 {

using Octets = std::vector<uint8_t>;
/// An INTEGER; nothing when it does not fit.
using Integer = std::optional<int32_t>;
/// An OBJECT IDENTIFIER as dotted text; empty when its arcs are unreadable or more than 30.
using ObjectId = std::string;

struct BinaryField {
    Integer m;
    /// The one exponent of a trinomial; k, j and l of a pentanomial; none for an optimal normal basis.
    std::vector<Integer> polygon;
};

struct ECBinary {
    Integer version;
    BinaryField f;
    int64_t a = 0;
    Octets b;
    Octets n;   ///< The content octets of the INTEGER.
    Octets bp;  ///< Empty for bpnull.
};

/// Holds either ecbinary or namedCurve.
struct DSTU4145Params {
    std::optional<ECBinary> ecbinary;
    std::optional<ObjectId> namedCurve;
    Octets dke;  ///< Empty when absent.
};

struct Dke {
    std::optional<Octets> dkeValue;
    ObjectId dkeId;  ///< Counts only without a dkeValue.
};

/// Either alternative: a bare Dke has no iv.
struct Gost34311Params {
    Dke dke;
    std::optional<Octets> iv;
};

std::optional<DSTU4145Params> DecodeDstu4145Params(pel::ByteView theBer);
std::optional<Dke> DecodeDke(pel::ByteView theBer);
std::optional<Gost34311Params> DecodeGost34311Params(pel::ByteView theBer);
std::optional<ObjectId> DecodeSBoxOid(pel::ByteView theBer);
std::optional<Octets> DecodeSBoxValue(pel::ByteView theBer);

}  // namespace asn1
