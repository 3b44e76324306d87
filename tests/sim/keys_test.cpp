// The simulated token's cryptography, against known answers and against itself.
#include "tests/common/known_answers.h"
#include "tests/sim/token_fixture.h"

namespace sim {
namespace {

using enum Status;
using test::FromHex;

constexpr uint8_t kKeyFile = 180;
const std::map<int, uint8_t> kCurveTypes = {{163, 9}, {191, 10}, {257, 11}, {431, 12}};

// An RSA-512 key from OpenSSL (n, d, p, q, dP, dQ, qInv), and what OpenSSL makes of the number 0x616263 with it.
constexpr const char* kRsaKey[] = {
    ("00aa688be7f8b2f23f322a2ab77f763e1f56de45ab5e591cdb9f921e54d195f9e5"
     "c38538e382f9a0b522e444b870d56eb65107e2ffcd11f35210b6b8b0eedb92ff"),
    ("3bc094ee2e227116ffbc11666e6743b9317896ed5413e32e8f7168f94cd44ddf54"
     "78b51007831e0b18ba70964e87e809d81a8f0ae01bc1133ba98ffd306f9761"),
    "00d7497bedaa07b55a8f2cab6032ecc6500a8cea756c9969c0e74cdda4948780fd",
    "00caa2636e1c1b6eb187391f26ca1db362ee837265c1f09d5cf92547ec65f332ab",
    "3738680b3bf3a236ca46a0e699e955acae281af36799aa208ab3929e6662a359",
    "2aab1714d0865640bba0a3969f68b1a55b64026abaf3d7af04277d85a1d21c11",
    "00ccad2e1fa3096f7156fd411c92014a2d9ff0a040fe03383e9c32a0b9242f064e",
};
constexpr const char* kRsaCipher =
    "6814a0755855fb765fe2a317bd35aceef5370acad6bb44be16160ede56d1c3ce68"
    "fe953923a5ef38217c9628c48a14f748d01be2f95164bb10d4b8d813374791";

class TokenKeys : public LoggedInToken {
protected:
    /// The result of a command that answers with a 16-bit length and that many bytes.
    Bytes Result(uint8_t theCommand, const Fields& theFields) {
        const Bytes payload = Ok(theCommand, theFields);
        return ToBytes(FieldReader(payload).U16Prefixed());
    }
    Status Load(uint8_t theType, const Bytes& theKey) {
        return Try(0xB0, S().U8(theType).U16Prefixed(theKey).U8(kKeyFile));
    }
    Bytes Sign(const Bytes& theData) { return Result(0xA4, S().U8(kKeyFile).U16Prefixed(theData)); }
    Status Verify(uint8_t theType, const Bytes& theKey, const Bytes& theSignature, const Bytes& theData) {
        return Try(0xA5, S().U8(theType).U16Prefixed(theKey).U16Prefixed(theSignature).U16Prefixed(theData));
    }
    Fields Agreement(uint8_t theKeyFile, const Bytes& thePeer, const Bytes& theSBox, const Bytes& theInfo) {
        return S().U8(theKeyFile).U16Prefixed(thePeer).U8(1).U16Prefixed(theSBox).U32(1).U16Prefixed(theInfo);
    }
};

TEST_F(TokenKeys, DstuSignaturesMatchTheKnownAnswers) {
    for (const test::Record& known : test::KnownAnswers("sign")) {
        SCOPED_TRACE(known.name);
        const uint8_t type = kCurveTypes.at(known.Number("m"));
        const Bytes point = known.Hex("public-point");
        Bytes hash = known.Hex("hash");
        const Bytes signature = known.Hex("signature");
        EXPECT_EQ(Verify(type, point, signature, hash), kOk);

        ASSERT_EQ(Load(type, known.Hex("private-key")), kOk);
        EXPECT_EQ(Verify(type, point, Sign(hash), hash), kOk);
        EXPECT_NE(Sign(hash), Sign(hash));

        EXPECT_EQ(Verify(type, point, Bytes(signature.size()), hash), kBadSignature);
        hash[0] ^= 1;
        EXPECT_EQ(Verify(type, point, signature, hash), kBadSignature);
    }
}

TEST_F(TokenKeys, DstuAgreementMatchesTheKnownAnswers) {
    for (const test::Record& known : test::KnownAnswers("agree")) {
        SCOPED_TRACE(known.name);
        ASSERT_EQ(Load(kCurveTypes.at(known.Number("m")), known.Hex("private-key")), kOk);
        const Bytes sbox = test::SBox(known.Number("sbox"));
        EXPECT_EQ(Result(0xA7, Agreement(kKeyFile, known.Hex("peer-point"), sbox, known.Hex("shared-info"))),
                  known.Hex("key"));
    }
}

TEST_F(TokenKeys, GeneratedDstuKeysSignAndAgree) {
    const Bytes hash(32, 0x5A);
    const Bytes sbox = test::SBox(1);
    for (const auto& [degree, type] : kCurveTypes) {
        // Several rounds, since one bit of a compressed point is right by chance half of the time.
        for (int round = 0; round < 4; ++round) {
            const Bytes ours = Result(0xA2, S().U8(type).U8(kKeyFile));
            const Bytes theirs = Result(0xA2, S().U8(type).U8(kKeyFile + 1));
            EXPECT_EQ(Verify(type, ours, Sign(hash), hash), kOk) << degree;
            EXPECT_EQ(Result(0xA7, Agreement(kKeyFile, theirs, sbox, {})),
                      Result(0xA7, Agreement(kKeyFile + 1, ours, sbox, {})));
        }
    }
}

TEST_F(TokenKeys, RefusesWhatIsNoDstuKey) {
    EXPECT_EQ(Load(9, Bytes(21)), kBadKey);
    EXPECT_EQ(Load(9, test::Curve(163).Hex("n")), kBadKey);
    EXPECT_EQ(Load(5, {1}), kBadKeyType);
    ASSERT_EQ(Load(11, {1}), kOk);
    for (const Bytes& point : {Bytes(33), Bytes(33, 0xFF), Bytes(32, 1)}) {
        EXPECT_EQ(Try(0xA7, Agreement(kKeyFile, point, test::SBox(1), {})), kBadKey);
    }
    EXPECT_EQ(Try(0xA9, S().U8(kKeyFile).U16Prefixed(Bytes(32))), kBadKey);
}

TEST_F(TokenKeys, RsaAgreesWithOpenSsl) {
    Fields parts;
    for (const char* part : kRsaKey) parts.BigEndianPrefixed(FromHex(part));
    Bytes block = parts.Finish();
    const Bytes modulus = FromHex(kRsaKey[0] + 2);
    const Bytes blob = Fields().BigEndianPrefixed(modulus).Put(FromHex("0003 010001")).Finish();
    const Bytes plain = Fields().Put(Bytes(61)).Put(Text("abc")).Finish();

    ASSERT_EQ(Load(13, block), kOk);
    EXPECT_EQ(Result(0xA8, S().U8(13).U16Prefixed(blob).U16Prefixed(Text("abc"))), FromHex(kRsaCipher));
    EXPECT_EQ(Result(0xA9, S().U8(kKeyFile).U16Prefixed(FromHex(kRsaCipher))), plain);
    EXPECT_EQ(Verify(13, blob, plain, FromHex(kRsaCipher)), kOk);

    EXPECT_EQ(Verify(13, blob, plain, plain), kBadSignature);
    EXPECT_EQ(Verify(6, blob, plain, plain), kBadKey);
    EXPECT_EQ(Try(0xA9, S().U8(kKeyFile).U16Prefixed(modulus)), kBadLength);
    EXPECT_EQ(Load(6, block), kBadKey);
    EXPECT_EQ(Load(13, Bytes(14)), kBadKey);
    block.back() ^= 1;
    EXPECT_EQ(Load(13, block), kBadKey);
}

TEST_F(TokenKeys, GeneratesRsaKeysOfEverySize) {
    for (const auto& [type, size] : std::map<uint8_t, size_t>{{13, 64}, {6, 128}, {7, 192}, {8, 256}}) {
        const Bytes blob = Result(0xA2, S().U8(type).U8(kKeyFile));
        ASSERT_EQ(blob.size(), size + 7);
        EXPECT_GE(blob[2], 0x80);
        const Bytes data(size, 0x42);
        EXPECT_EQ(Verify(type, blob, Sign(data), data), kOk) << size;
    }
}

}  // namespace
}  // namespace sim
