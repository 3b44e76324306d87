// The ASN.1 types: what they decode to, what they encode to, and that hostile input does no harm.
#include <gtest/gtest.h>

#include <thread>

#include "asn1/decode.h"
#include "asn1/encode.h"
#include "tests/common/known_answers.h"
#include "tests/common/refusal.h"

namespace asn1 {
namespace {

using test::Bytes;
using test::FromHex;
using test::ToHex;

/// An explicit curve with every optional component, in both forms of length and with a constructed string.
const Bytes kCurve = FromHex(
    "3080 3080 a003020100 3007 020200bf 020109 020101 2480 0401aa 0401bb 0000 020105 0500 0000"
    "0402abcd 0000");
const Bytes kHashParams = FromHex("3009 06032a8624 04020102");

std::string Repeat(const std::string& theText, size_t theCount) {
    std::string text;
    while (theCount-- > 0) text += theText;
    return text;
}

int CountTypesThatDecode(const Bytes& theBer) {
    return int{DecodeDstu4145Params(theBer).has_value()} + int{DecodeDke(theBer).has_value()} +
           int{DecodeGost34311Params(theBer).has_value()} + int{DecodeSBoxOid(theBer).has_value()} +
           int{DecodeSBoxValue(theBer).has_value()};
}

// First in the file, so that ThreadSanitizer sees the first use of each type.
TEST(Asn1, ThreadsDecodeAtOnce) {
    const auto decode = [] {
        EXPECT_EQ(CountTypesThatDecode(kCurve), 1);
        EXPECT_EQ(CountTypesThatDecode(FromHex("0401aa")), 3);
        EXPECT_EQ(CountTypesThatDecode(FromHex("06012a")), 3);
    };
    const std::jthread first(decode);
    const std::jthread second(decode);
}

TEST(Asn1, HashParameters) {
    const Gost34311Params full = DecodeGost34311Params(kHashParams).value();
    EXPECT_EQ(full.dke.dkeId, "1.2.804");
    EXPECT_FALSE(full.dke.dkeValue);
    EXPECT_EQ(full.iv, FromHex("0102"));
    for (const char* hex : {"0401aa", "3003 0401aa", "0401aa ffff"}) {
        const Gost34311Params params = DecodeGost34311Params(FromHex(hex)).value();
        EXPECT_EQ(params.dke.dkeValue, FromHex("aa")) << hex;
        EXPECT_FALSE(params.iv) << hex;
    }
}

TEST(Asn1, ObjectIdentifiers) {
    const std::pair<std::string, std::string> cases[] = {
        {"0606 2a 8fffffff7f", "1.2.4294967295"},
        {"061d 2a" + Repeat("01", 28), "1.2" + Repeat(".1", 28)},
        {"061e 2a" + Repeat("01", 29), ""},  // 31 arcs.
        {"0606 2a 9080808001", ""},          // 2^32 + 1 must not pass for 1.
        {"0603 2a 01 81", ""},               // The last arc never ends.
        {"0600", ""},
    };
    for (const auto& [hex, text] : cases) EXPECT_EQ(DecodeSBoxOid(FromHex(hex)), text) << hex;
}

TEST(Asn1, MalformedInputIsRefused) {
    constexpr size_t kDeep = 100000;
    for (const std::string& hex :
         {std::string("0500"), std::string("0484 7fffffff 00"), std::string("3088 ffffffffffffffff"),
          Repeat("3080", kDeep), Repeat("2480", kDeep), "3080 06012a" + Repeat("a080", kDeep)}) {
        EXPECT_EQ(CountTypesThatDecode(FromHex(hex)), 0) << hex.substr(0, 40);
    }
}

// What this finds, a sanitizer or the time limit reports.
TEST(Asn1, DamagedInputDoesNoHarm) {
    for (const Bytes& sound : {kCurve, kHashParams}) {
        for (size_t i = 0; i < sound.size(); ++i) {
            EXPECT_EQ(CountTypesThatDecode(Bytes(sound.data(), sound.data() + i)), 0) << "cut at " << i;
            Bytes damaged = sound;
            for (int value = 0; value < 256; ++value) {
                damaged[i] = static_cast<uint8_t>(value);
                CountTypesThatDecode(damaged);
            }
        }
    }
}

TEST(Asn1, Encoding) {
    const uint32_t algorithm[] = {1, 2, 804, 2, 1, 1, 1, 1, 1, 1, 5};
    const Bytes keyBits = FromHex("00000100");
    pel::BufferDynamic der;
    for (const test::Record& known : test::KnownAnswers("agree")) {
        // Keying material, where there is any, lies between 23 bytes of header and the 8 of the key's length.
        const Bytes expected = known.Hex("shared-info");
        const pel::ByteView material = expected.size() > 64 ? pel::ByteView(expected).subspan(23, 64) : pel::ByteView();
        EncodeSharedInfo({algorithm, material, keyBits}, der);
        EXPECT_EQ(ToHex(der), ToHex(expected)) << known.name;
    }
    EXPECT_EQ(test::RefusalOf([&] {
                  EncodeSharedInfo({std::span(algorithm, 1), {}, keyBits}, der);
              }),
              test::Refusal(CKR_FUNCTION_FAILED, "Cannot encode SharedInfo OBJECT_IDENTIFIER"));

    EncodeDke(test::SBox(2), der);
    EXPECT_EQ(ToHex(der), "0440" + ToHex(test::SBox(2)));
}

}  // namespace
}  // namespace asn1
