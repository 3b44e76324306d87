// Runs the generated decoders and copies what they yield into plain values.
#include "asn1/decode.h"

#include <array>
#include <utility>

#include <DSTU4145Params.h>
#include <Gost34311Params.h>
#include <SBoxOID.h>
#include <SBoxValue.h>

#include "asn1/holder.h"

namespace asn1 {
namespace {

/// The content of an OCTET STRING or an INTEGER.
template <typename Primitive>
Octets ToOctets(const Primitive& theValue) {
    return Octets(theValue.buf, theValue.buf + theValue.size);
}

Integer ToInt32(const INTEGER_t& theValue) {
    long number = 0;
    if (asn_INTEGER2long(&theValue, &number) != 0 || !std::in_range<int32_t>(number)) return std::nullopt;
    return static_cast<int32_t>(number);
}

ObjectId ToDottedText(const OBJECT_IDENTIFIER_t& theOid) {
    // asn1c drops an unfinished last arc, which would let a damaged identifier pass for a sound one.
    constexpr uint8_t kArcContinues = 0x80;
    if (theOid.size == 0 || (theOid.buf[theOid.size - 1] & kArcContinues) != 0) return {};

    // With arcs of any other width, asn1c writes past the array when an identifier begins with 1.39.
    std::array<unsigned long, 30> arcs{};
    const int count = OBJECT_IDENTIFIER_get_arcs(&theOid, arcs.data(), sizeof arcs[0], arcs.size());
    if (count <= 0 || std::cmp_greater(count, arcs.size())) return {};
    ObjectId text;
    for (const unsigned long arc : std::span(arcs).first(count)) {
        if (!std::in_range<uint32_t>(arc)) return {};
        text.append(text.empty() ? "" : ".").append(std::to_string(arc));
    }
    return text;
}

BinaryField ToField(const BinaryField_t& theField) {
    BinaryField field{.m = ToInt32(theField.m), .polygon = {}};
    if (theField.polygon == nullptr) return field;
    if (theField.polygon->present == BinaryField__polygon_PR_trinomial) {
        field.polygon.push_back(ToInt32(theField.polygon->choice.trinomial));
    } else {
        const Pentanomial_t& terms = theField.polygon->choice.pentanomial;
        for (const INTEGER_t* term : {&terms.k, &terms.j, &terms.l}) field.polygon.push_back(ToInt32(*term));
    }
    return field;
}

ECBinary ToCurve(const ECBinary_t& theCurve) {
    return {.version = theCurve.version != nullptr ? ToInt32(*theCurve.version) : 0,
            .f = ToField(theCurve.f),
            .a = theCurve.a,
            .b = ToOctets(theCurve.b),
            .n = ToOctets(theCurve.n),
            .bp = theCurve.bp.present == ECBinary__bp_PR_bpval ? ToOctets(theCurve.bp.choice.bpval) : Octets()};
}

DSTU4145Params ToCurveParams(const DSTU4145Params_t& theParams) {
    DSTU4145Params params;
    if (theParams.params.present == DSTU4145Params__params_PR_ecbinary) {
        params.ecbinary = ToCurve(theParams.params.choice.ecbinary);
    } else {
        params.namedCurve = ToDottedText(theParams.params.choice.namedCurve);
    }
    if (theParams.dke != nullptr) params.dke = ToOctets(*theParams.dke);
    return params;
}

Dke ToDke(const Dke_t& theDke) {
    if (theDke.present == Dke_PR_dkeValue) return {.dkeValue = ToOctets(theDke.choice.dkeValue), .dkeId = {}};
    return {.dkeValue = {}, .dkeId = ToDottedText(theDke.choice.dkeId)};
}

Gost34311Params ToHashParams(const Gost34311Params_t& theParams) {
    if (theParams.present == Gost34311Params_PR_dke) return {.dke = ToDke(theParams.choice.dke), .iv = {}};
    Gost34311Params params{.dke = ToDke(theParams.choice.params.dke), .iv = {}};
    if (theParams.choice.params.iv != nullptr) params.iv = ToOctets(*theParams.choice.params.iv);
    return params;
}

/// The descriptor of a type that only renames another rewrites itself on first use, which two threads must not do at
/// once. Freeing nothing is such a use.
bool SettleDescriptors() {
    for (asn_TYPE_descriptor_t* type : {&asn_DEF_Trinomial, &asn_DEF_SBoxOID, &asn_DEF_SBoxValue}) {
        ASN_STRUCT_FREE(*type, nullptr);
    }
    return true;
}

void SettleDescriptorsOnce() {
    [[maybe_unused]] static const bool kSettled = SettleDescriptors();
}

template <typename Plain, typename Generated>
std::optional<Plain> Decode(asn_TYPE_descriptor_t& theType, pel::ByteView theBer,
                            Plain (*theConvert)(const Generated&)) {
    SettleDescriptorsOnce();
    const Holder<Generated> holder(theType, theBer);
    if (holder.Get() == nullptr) return std::nullopt;
    return theConvert(*holder.Get());
}

}  // namespace

std::optional<DSTU4145Params> DecodeDstu4145Params(pel::ByteView theBer) {
    return Decode(asn_DEF_DSTU4145Params, theBer, ToCurveParams);
}

std::optional<Dke> DecodeDke(pel::ByteView theBer) {
    return Decode(asn_DEF_Dke, theBer, ToDke);
}

std::optional<Gost34311Params> DecodeGost34311Params(pel::ByteView theBer) {
    return Decode(asn_DEF_Gost34311Params, theBer, ToHashParams);
}

std::optional<ObjectId> DecodeSBoxOid(pel::ByteView theBer) {
    return Decode(asn_DEF_SBoxOID, theBer, ToDottedText);
}

std::optional<Octets> DecodeSBoxValue(pel::ByteView theBer) {
    return Decode(asn_DEF_SBoxValue, theBer, ToOctets<SBoxValue_t>);
}

}  // namespace asn1
