// Named and explicit DSTU 4145 curves, and the forms of public keys and signatures.
#include <gtest/gtest.h>

#include <sstream>

#include "orbcrypt/dstu4145_formats.h"
#include "orbcrypt/dstu4145_params.h"
#include "tests/common/known_answers.h"
#include "tests/common/refusal.h"

namespace orb {
namespace {

using test::Bytes;
using test::FromHex;
using test::Refusal;
using test::RefusalOf;
using test::ToHex;

// Checks how DSTU 4145 curve parameters, public keys and signatures are parsed, sized and refused.
// Components turns a known curve into DER fields held as hexadecimal text, and Explicit joins them
// into a full record after swapping one field, so that a refusal can be traced to that field.
// Parsing returns a set number, 9 to 12, and hands over the S-box through dke.
constexpr uint32_t kNoSet = 0;
const std::string kHuge = "02050100000000";  // An INTEGER beyond 32 bits.

// DER is put together as hexadecimal text.

std::string Tlv(const std::string& theTag, const std::string& theContent) {
    // Two digits make a byte. From 128 on, 81 announces a one-byte length, so 200 bytes give 81c8.
    // Content must stay below 256 bytes, or the cast drops the high bits.
    const auto size = static_cast<uint8_t>(theContent.size() / 2);
    return theTag + (size < 128 ? "" : "81") + ToHex({&size, 1}) + theContent;
}

std::string Int(int theValue) {
    // The content has two bytes even for small numbers, so results are equally long, and 163
    // becomes 020200a3, where the leading zero keeps it positive.
    return Tlv("02", ToHex(Bytes{static_cast<uint8_t>(theValue >> 8), static_cast<uint8_t>(theValue)}));
}

std::string Pentanomial(const std::string& theK, const std::string& theJ, const std::string& theL) {
    return Tlv("30", theK + theJ + theL);
}

/// The components of the standard's curve as an ECBinary.
std::map<std::string, std::string> Components(int theDegree) {
    const test::Record curve = test::Curve(theDegree);
    std::string exponents;
    std::istringstream text(curve.Text("exponents"));
    // A single exponent gives a text as long as Int(0) and stays a bare INTEGER, the trinomial
    // form. Three exponents go into a SEQUENCE.
    for (int exponent = 0; text >> exponent;) exponents += Int(exponent);
    return {{"m", Int(theDegree)},
            {"polygon", exponents.size() == Int(0).size() ? exponents : Tlv("30", exponents)},
            {"a", Int(curve.Number("a"))},
            {"b", Tlv("04", curve.Text("b_octets"))},
            {"n", Tlv("02", curve.Text("n_octets"))},
            {"bp", Tlv("04", curve.Text("bp_octets"))}};
}

/// The curve spelt out, with one component replaced and with the S-box "abcd".
Bytes Explicit(int theDegree, const std::string& theComponent = "version", const std::string& theValue = "") {
    auto c = Components(theDegree);
    // Components has no version entry, so the default adds an empty one and the record gets no
    // version field. For another component, reading c["version"] below creates the same empty
    // text.
    c[theComponent] = theValue;
    const std::string field = Tlv("30", c["m"] + c["polygon"]);
    return FromHex(Tlv("30", Tlv("30", c["version"] + field + c["a"] + c["b"] + c["n"] + c["bp"]) + "0402abcd"));
}

std::string WithLastByteChanged(int theDegree, const std::string& theComponent) {
    Bytes value = FromHex(Components(theDegree)[theComponent]);
    // The last byte belongs to the content, so the tag and length still hold.
    value.back() ^= 0x40;
    return ToHex(value);
}

TEST(Dstu4145Params, TheFourCurvesByNameAndSpeltOut) {
    const struct {
        int degree;
        uint32_t set, signatureSize;
    } cases[] = {{163, 9, 42}, {191, 10, 48}, {257, 11, 64}, {431, 12, 108}};
    for (const auto& [degree, set, signatureSize] : cases) {
        SCOPED_TRACE(degree);
        const Dstu4145Curve& curve = kDstu4145Curves[set - 9];
        EXPECT_EQ(curve.oid, test::Curve(degree).Text("oid"));
        pel::BufferDynamic dke;
        EXPECT_EQ(ParseUASgnEcParams(curve.record, dke, kNoSet), set);
        EXPECT_EQ(ToHex(dke), ToHex(test::SBox(1)));
        EXPECT_EQ(ParseUASgnEcParams(Explicit(degree), dke, kNoSet), set);
        EXPECT_EQ(ToHex(dke), "abcd");
        // A signature is two halves of key size. Rounding the degree up to bytes would give 33 for
        // 257, yet 32 is expected, so the degree alone does not give the size.
        EXPECT_EQ(CalcSignSizeForEcParams(curve.record, kNoSet), signatureSize);
        EXPECT_EQ(CalcKeySizeForEcParams(curve.record, kNoSet), signatureSize / 2);
    }
    EXPECT_EQ(RefusalOf([] { CalcSignSize(13); }),
              Refusal(CKR_FUNCTION_FAILED, "TokUASgnPublicKey::CalcSignSize - paramset not supported"));
}

TEST(Dstu4145Params, ToleratedVariations) {
    pel::BufferDynamic dke(FromHex("77"));
    // The SEQUENCE ends before ffff, and those bytes are ignored. It names a curve but brings no
    // S-box, so dke keeps 77.
    EXPECT_EQ(ParseUASgnEcParams(FromHex("300f 060d2a862402010101010301010209 ffff"), dke, kNoSet), 12U);
    EXPECT_EQ(ToHex(dke), "77");
    EXPECT_EQ(ParseUASgnEcParams(Explicit(163, "version", "a003020100"), dke, kNoSet), 9U);
    // For 163 and 191 a BP with this bit changed still passes; for 257 and 431 the same change is
    // refused below.
    EXPECT_EQ(ParseUASgnEcParams(Explicit(163, "bp", WithLastByteChanged(163, "bp")), dke, kNoSet), 9U);
    EXPECT_EQ(ParseUASgnEcParams(Explicit(191, "bp", WithLastByteChanged(191, "bp")), dke, kNoSet), 10U);
}

TEST(Dstu4145Params, Refusals) {
    // An empty text means a refusal without a message. The degree picks the paramset before the
    // polygon is compared: with m changed to 257, the pentanomial of 163 is what fails. The
    // paramset number in a message, such as 0 for 163 or 9 for 431, is not the set number that
    // parsing returns.
    const std::pair<Bytes, std::string> cases[] = {
        {{}, ""},
        {FromHex("300f 060d2a862402010101010301010201"), ""},
        {Explicit(163, "n", ""), ""},
        {Explicit(163, "m", Int(200)), ""},
        {Explicit(163, "version", Tlv("a0", kHuge)), "ECBinary version unparsable"},
        {Explicit(163, "version", Tlv("a0", Int(1))), "ECBinary only version 0 supported"},
        {Explicit(163, "m", "020501000000a3"), "ECBinary BinaryField.M unparsable"},
        {Explicit(191, "polygon", kHuge), "ECBinary BinaryField.Trinomial unparsable"},
        {Explicit(163, "polygon", Pentanomial(Int(3), kHuge, kHuge)), "ECBinary BinaryField.Pentanomial.J unparsable"},
        {Explicit(163, "polygon", ""), "- optimal basis not supported"},
        {Explicit(163, "m", Int(233)), "value paramset #5 not supported"},
        {Explicit(163, "polygon", Int(3)), "value paramset #0 should be pentanomial"},
        {Explicit(163, "m", Int(257)), "value paramset #6 should be trinomial"},
        {Explicit(163, "m", Int(431)), "value paramset #9 K != 1"},
        {Explicit(163, "polygon", Pentanomial(Int(3), Int(6), Int(8))), "value paramset #0 L != 7"},
        {Explicit(191, "polygon", Int(12)), "value paramset #4 trinomial != 9"},
        {Explicit(257, "a", Int(1)), "value paramset #6: A != 0"},
        {Explicit(163, "b", WithLastByteChanged(163, "b")), "value paramset #0: B invalid"},
        {Explicit(191, "n", WithLastByteChanged(191, "n")), "value paramset #4: N invalid"},
        {Explicit(257, "bp", WithLastByteChanged(257, "bp")), "value paramset #6: BP invalid"},
        {Explicit(431, "bp", WithLastByteChanged(431, "bp")), "value paramset #9: BP invalid"},
        {Explicit(163, "bp", Tlv("04", ToHex(Bytes(21)))), "value paramset #0: BP invalid"},
        {Explicit(191, "bp", "0500"), "value paramset #4: BP invalid"},
    };
    for (const auto& refused : cases) {
        const std::string text = refused.second.empty() ? "" : "CKA_EC_PARAMS attribute " + refused.second;
        EXPECT_EQ(RefusalOf([&] { CalcSignSizeForEcParams(refused.first, kNoSet); }),
                  Refusal(CKR_ATTRIBUTE_VALUE_INVALID, text))
            << ToHex(refused.first);
    }
}

TEST(Dstu4145Formats, PublicKey) {
    const std::string point = "0102030405060708090a";
    pel::BufferDynamic value(FromHex(point));
    WrapUASgnPublicKey(value);
    EXPECT_EQ(ToHex(value), "040a" + point);
    CheckUASgnPublicKeyOctetString(value);
    UnwrapUASgnPublicKey(value);
    EXPECT_EQ(ToHex(value), point);

    // The nine-byte point is well formed, but its 11 bytes in all are too few, while the 12 above
    // pass. The header 040b claims 11 bytes and only ten follow.
    const std::pair<std::string, std::string> cases[] = {
        {"", "UA SGN public key too short!"},
        {"0409" + point.substr(2), "UA SGN public key too short!"},
        {"030a" + point, "UA SGN public key - no OCTET STRING tag"},
        {"040b" + point, "UA SGN public key - length tag invalid"},
    };
    for (const auto& [hex, text] : cases) {
        value = FromHex(hex);
        // The same text comes with two codes: a bad attribute value when checked, a general error
        // when unwrapped.
        EXPECT_EQ(RefusalOf([&] { CheckUASgnPublicKeyOctetString(value); }),
                  Refusal(CKR_ATTRIBUTE_VALUE_INVALID, text));
        EXPECT_EQ(RefusalOf([&] { UnwrapUASgnPublicKey(value); }), Refusal(CKR_GENERAL_ERROR, text));
    }
    // A single DER length byte reaches 127, so 128 is the first size that does not fit.
    value = Bytes(128);
    EXPECT_EQ(RefusalOf([&] { WrapUASgnPublicKey(value); }), Refusal(CKR_GENERAL_ERROR, "UA SGN public key too long!"));
}

TEST(Dstu4145Formats, Signature) {
    // Both are 21 bytes, with distinct bytes where r ends and s begins, so that a cut in the wrong
    // place shows.
    const std::string r = ToHex(Bytes(20, 0x11)) + "12";
    const std::string s = "21" + ToHex(Bytes(20, 0x22));
    // Each half of a longer signature loses its tail: 46 bytes are two halves of 23, and the last
    // two bytes of each must be zero. Taking one byte from s leaves 41, an odd size; taking two
    // leaves 40, below the 42 needed.
    const std::pair<std::string, Refusal> cases[] = {
        {r + s, {CKR_OK, ""}},
        {r + "0000" + s + "0000", {CKR_OK, ""}},
        {r + s.substr(2), {CKR_SIGNATURE_LEN_RANGE, "sign len % 2 != 0"}},
        {r + s.substr(4), {CKR_SIGNATURE_LEN_RANGE, "sign len too small"}},
        {r + "0100" + s + "0000", {CKR_SIGNATURE_INVALID, "signature (Part 1) - byte to drop not zero"}},
        {r + "0000" + s + "0001", {CKR_SIGNATURE_INVALID, "signature (Part 2) - byte to drop not zero"}},
    };
    for (const auto& [hex, refusal] : cases) {
        pel::BufferDynamic signature(FromHex(hex));
        EXPECT_EQ(RefusalOf([&] { NormalizeUASgnSignature(kDstu4145Set163, signature); }), refusal);
        // A refused signature is left as it came.
        EXPECT_EQ(ToHex(signature), refusal.first == CKR_OK ? r + s : hex);
    }
}

}  // namespace
}  // namespace orb
