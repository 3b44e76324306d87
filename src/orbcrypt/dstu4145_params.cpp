// The token knows its curves only by code, so an explicit curve is accepted only if it is one of them, field by field.
#include "orbcrypt/dstu4145_params.h"

#include <string>

#include "asn1/decode.h"
#include "cryptoki/exception.h"

namespace orb {
namespace {

/// The degrees of the standard's polynomial-basis curves #0 to #9.
constexpr std::array kStandardDegrees = {163, 167, 173, 179, 191, 233, 257, 307, 367, 431};
// Follows the order of the polygon's entries and of Dstu4145Curve::exponents: for degree 163, K is
// 3, J is 6 and L is 7.
constexpr std::array kPentanomialTerms = {"K", "J", "L"};

// Because this never returns, callers can use a value right after the test that guards it, as
// RequireNumber does.
[[noreturn]] void Refuse(const std::string& theReason) {
    throw ulpk::Exception(CKR_ATTRIBUTE_VALUE_INVALID, "CKA_EC_PARAMS attribute " + theReason);
}

/// The supported curve with that value in that field, or null.
template <typename Field, typename Value>
const Dstu4145Curve* FindCurve(Field theField, const Value& theValue) {
    // The member pointer serves as projection, so passing &Dstu4145Curve::degree and 257 compares
    // the degree of each row with 257.
    const auto* curve = std::ranges::find(kDstu4145Curves, theValue, theField);
    return curve == kDstu4145Curves.end() ? nullptr : curve;
}

// An empty Integer counts as unparsable, which is kept apart from a number that was read but does
// not fit.
int32_t RequireNumber(const asn1::Integer& theNumber, const std::string& theField) {
    if (!theNumber) Refuse("ECBinary " + theField + " unparsable");
    return *theNumber;
}

// Checks only that the terms could be read; FindDifference compares their values later. An empty
// polygon is taken as an optimal basis, a single term as a trinomial.
void CheckPolynomialBasis(const asn1::BinaryField& theField) {
    if (theField.polygon.empty()) Refuse("- optimal basis not supported");
    const bool isTrinomial = theField.polygon.size() == 1;
    for (size_t i = 0; i < theField.polygon.size(); ++i) {
        RequireNumber(theField.polygon[i], isTrinomial
                                               ? "BinaryField.Trinomial"
                                               : std::string("BinaryField.Pentanomial.") + kPentanomialTerms[i]);
    }
}

// The length is compared in full even where the last byte is not: for degree 163 the point must
// have 21 bytes, of which 20 are compared. Testing it first also keeps first() within the point.
bool IsBasePointOf(const Dstu4145Curve& theCurve, pel::ByteView thePoint) {
    const size_t compared = theCurve.basePointBytesCompared;
    return thePoint.size() == theCurve.basePoint.size() &&
           std::ranges::equal(thePoint.first(compared), theCurve.basePoint.first(compared));
}

/// The first way in which the given curve departs from the standard's, or an empty text.
std::string FindDifference(const asn1::ECBinary& theGiven, const Dstu4145Curve& theCurve) {
    const bool isTrinomial = theCurve.exponents.size() == 1;
    // The counts must agree before the loop, which indexes the given polygon by the curve's own
    // number of terms.
    if (theGiven.f.polygon.size() != theCurve.exponents.size()) {
        return isTrinomial ? " should be trinomial" : " should be pentanomial";
    }
    for (size_t i = 0; i < theCurve.exponents.size(); ++i) {
        if (theGiven.f.polygon[i] == theCurve.exponents[i]) continue;
        const std::string term = isTrinomial ? "trinomial" : kPentanomialTerms[i];
        return " " + term + " != " + std::to_string(theCurve.exponents[i]);
    }
    if (theGiven.a != theCurve.a) return ": A != " + std::to_string(theCurve.a);
    if (!std::ranges::equal(theGiven.b, theCurve.b)) return ": B invalid";
    if (!std::ranges::equal(theGiven.n, theCurve.order)) return ": N invalid";
    if (!IsBasePointOf(theCurve, theGiven.bp)) return ": BP invalid";
    return {};
}

// Goes from general to particular, so that the refusal names the first obstacle: version, degree,
// basis, support, then single fields.
uint32_t MatchExplicitCurve(const asn1::ECBinary& theGiven) {
    if (RequireNumber(theGiven.version, "version") != 0) Refuse("ECBinary only version 0 supported");
    const int32_t degree = RequireNumber(theGiven.f.m, "BinaryField.M");
    CheckPolynomialBasis(theGiven.f);

    const auto* standard = std::ranges::find(kStandardDegrees, degree);
    ulpk::Require(standard != kStandardDegrees.end(), CKR_ATTRIBUTE_VALUE_INVALID);
    // The position in kStandardDegrees is the curve's number in the standard. Degree 257 is #6 and
    // goes on to the comparison; degree 167 is #1 and is refused as not supported.
    const std::string name = "value paramset #" + std::to_string(standard - kStandardDegrees.begin());
    const Dstu4145Curve* curve = FindCurve(&Dstu4145Curve::degree, degree);
    if (curve == nullptr) Refuse(name + " not supported");
    if (const std::string difference = FindDifference(theGiven, *curve); !difference.empty()) Refuse(name + difference);
    return curve->set;
}

// The whole dotted text must match, including the last number, which tells the curves apart.
uint32_t MatchNamedCurve(std::string_view theOid) {
    const Dstu4145Curve* curve = FindCurve(&Dstu4145Curve::oid, theOid);
    if (curve == nullptr) throw ulpk::Exception(CKR_ATTRIBUTE_VALUE_INVALID);
    return curve->set;
}

}  // namespace

uint32_t ParseUASgnEcParams(pel::ByteView theEcParams, pel::BufferDynamic& theDke, uint32_t theDefaultSet) {
    const std::optional<asn1::DSTU4145Params> params = asn1::DecodeDstu4145Params(theEcParams);
    if (!params) throw ulpk::Exception(CKR_ATTRIBUTE_VALUE_INVALID);

    uint32_t set = theDefaultSet;
    // An explicit curve is checked even when a name follows, so a bad one is refused either way.
    // If both are present, the name decides the set; if neither is, the default stays.
    if (params->ecbinary) set = MatchExplicitCurve(*params->ecbinary);
    if (params->namedCurve) set = MatchNamedCurve(*params->namedCurve);
    // Without an S-box in the parameters theDke keeps what the caller put there. Standing after
    // the curve checks, this line is not reached when a curve is refused.
    if (!params->dke.empty()) theDke = pel::ByteView(params->dke);
    return set;
}

uint32_t CalcSignSize(uint32_t theSet) {
    const Dstu4145Curve* curve = FindCurve(&Dstu4145Curve::set, theSet);
    if (curve == nullptr) {
        throw ulpk::Exception(CKR_FUNCTION_FAILED, "TokUASgnPublicKey::CalcSignSize - paramset not supported");
    }
    return curve->signatureSize;
}

// Parses in full, so parameters that ParseUASgnEcParams refuses throw here too; only the S-box is
// dropped.
uint32_t CalcSignSizeForEcParams(pel::ByteView theEcParams, uint32_t theDefaultSet) {
    pel::BufferDynamic unusedDke;
    return CalcSignSize(ParseUASgnEcParams(theEcParams, unusedDke, theDefaultSet));
}

uint32_t CalcKeySizeForEcParams(pel::ByteView theEcParams, uint32_t theDefaultSet) {
    // A signature is two numbers of equal width, and this is the width of one in bytes: 64 / 2 =
    // 32 for degree 257.
    return CalcSignSizeForEcParams(theEcParams, theDefaultSet) / 2;
}

}  // namespace orb
