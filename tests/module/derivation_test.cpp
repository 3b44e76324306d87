// Diffie-Hellman with DSTU 4145 keys, which derives GOST keys.
#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"

namespace test {
namespace {

// Most tests here work with the first "agree" record: its private key is the base key, its point
// the peer's, and its key the result to compare with.
class Derivation : public TokenTest {
protected:
    // The additions are applied last, so a test can replace the curve parameters or turn
    // CKA_DERIVE off again.
    CK_OBJECT_HANDLE CreateBaseKey(const Template& theMore = {}) const {
        return *session_.Create(
            DstuPrivateKey(known_.Number("m"), known_.Hex("private-key")).With(mayDerive_).With(theMore));
    }

    // This has to stay ahead of peer_, which is computed from it: members are initialized in the
    // order of their declaration.
    const Record known_ = KnownAnswers("agree").front();
    const Bytes peer_ = DstuEcPoint(known_.Hex("peer-point"));
    const Template mayDerive_{{CKA_DERIVE, true}};
    // A key derived with this template can have its CKA_VALUE read and compared.
    const Template open_{{CKA_EXTRACTABLE, true}};
};

TEST_F(Derivation, GivesTheKnownAnswers) {
    for (const Record& known : KnownAnswers("agree")) {
        SCOPED_TRACE(known.name);
        // Keying material, where a SharedInfo has any, follows 23 bytes of headers and algorithm.
        const Bytes info = known.Hex("shared-info");
        const Bytes sharedData = info.size() > 64 ? Bytes(&info[23], &info[23 + 64]) : Bytes();
        const Bytes peer = DstuEcPoint(known.Hex("peer-point"));
        const CK_OBJECT_HANDLE base =
            *session_.Create(DstuPrivateKey(known.Number("m"), known.Hex("private-key")).With(mayDerive_));
        // The S-box, CKA_LOCAL and the mechanism are not in the template given to Derive; the
        // module has to fill them in.
        ExpectAttributes(*session_.Derive(DstuDerivation(peer, sharedData), base, open_),
                         GostKey(known.Hex("key"))
                             .With({{CKA_GOST_SBOXES, SBoxValue(SBox(known.Number("sbox")))},
                                    {CKA_LOCAL, true},
                                    {CKA_KEY_GEN_MECHANISM, CKM_DSTUDH_COFACTOR_DERIVE}}));
    }
}

TEST_F(Derivation, BothPartiesGetTheSameKeyOnEveryCurve) {
    // 64 bytes is the length of shared data that is accepted; RefusesWrongParameters has 32
    // refused.
    const Bytes sharedData(64, 9);
    for (const int degree : kDstuDegrees) {
        SCOPED_TRACE(degree);
        const Template curve{{CKA_EC_PARAMS, DstuParams(degree, SBox(5))}};
        const KeyPair alice = *GenerateDstuPair(session_, degree, curve, mayDerive_);
        const KeyPair bob = *GenerateDstuPair(session_, degree, curve, mayDerive_);
        const auto derive = [&](const KeyPair& own, const KeyPair& other, const Template& attributes) {
            // The point goes into the derivation just as the other party's public key object
            // reports it.
            const Bytes point = *session_.Get(other.publicKey, CKA_EC_POINT);
            return *session_.Derive(DstuDerivation(point, sharedData), own.privateKey, attributes);
        };
        const CK_OBJECT_HANDLE first = derive(alice, bob, {{CKA_SENSITIVE, true}});
        const CK_OBJECT_HANDLE second = derive(bob, alice, open_);
        // The first key is sensitive, so the two values cannot be compared. What one key encrypts
        // has to come back under the other; the peer's point merely serves as plaintext.
        EXPECT_EQ(*session_.Decrypt(CKM_GOST28147_CFB, second, *session_.Encrypt(CKM_GOST28147_CFB, first, peer_)),
                  peer_);
        ExpectAttributes(
            first,
            {{CKA_GOST_SBOXES, SBoxValue(SBox(5))}, {CKA_ALWAYS_SENSITIVE, true}, {CKA_NEVER_EXTRACTABLE, true}});
        // The second key was made with CKA_EXTRACTABLE and without CKA_SENSITIVE, so both history
        // flags start out false, unlike those of the first.
        ExpectAttributes(second, {{CKA_ALWAYS_SENSITIVE, false}, {CKA_NEVER_EXTRACTABLE, false}});
    }
}

TEST_F(Derivation, AnImportedKeyThatNamesNoUsageMayDerive) {
    // mayDerive_ is left out on purpose: signing and deriving both have to come from the defaults.
    const Template imported = DstuPrivateKey(known_.Number("m"), known_.Hex("private-key"));
    const CK_OBJECT_HANDLE base = *session_.Create(imported);
    ExpectAttributes(base, {{CKA_SIGN, true}, {CKA_DERIVE, true}});
    EXPECT_EQ(*session_.Get(*session_.Derive(DstuDerivation(peer_), base, open_), CKA_VALUE), known_.Hex("key"));
    // One usage attribute turns the defaults off.
    ExpectAttributes(*session_.Create(imported.With({{CKA_SIGN, true}})), {{CKA_DERIVE, false}});
}

TEST_F(Derivation, TakesTheSBoxOfTheBaseKeyWithOrWithoutItsHeader) {
    const auto derive = [&](const Bytes& sbox) {
        // The base key is created even with an unusable S-box; the refusals below come from the
        // derivation.
        const CK_OBJECT_HANDLE base = CreateBaseKey({{CKA_EC_PARAMS, DstuParams(known_.Number("m"), sbox)}});
        return session_.Derive(DstuDerivation(peer_), base, open_);
    };
    EXPECT_EQ(*session_.Get(*derive(SBoxValue(SBox(1))), CKA_VALUE), known_.Hex("key"));
    // Another S-box still gives a key, but a different one: the S-box takes part in computing it
    // and is not just passed on as an attribute.
    EXPECT_NE(*session_.Get(*derive(SBox(2)), CKA_VALUE), known_.Hex("key"));
    // An S-box of 8 rows with 16 half-bytes each fills 64 bytes, so 63 cannot hold one.
    EXPECT_EQ(derive(Bytes(63)).rv, CKR_KEY_TYPE_INCONSISTENT);
    EXPECT_EQ(derive({}).rv, CKR_KEY_TYPE_INCONSISTENT);
}

TEST_F(Derivation, RefusesWrongParameters) {
    const CK_OBJECT_HANDLE base = CreateBaseKey();
    // The parameter structure takes pointers to non-const bytes, hence this copy of the constant
    // peer_. It and sharedData have to outlive the loop, as wrongParameters holds only their
    // addresses.
    Bytes peer = peer_;
    const auto peerLength = static_cast<CK_ULONG>(peer.size());
    Bytes sharedData(32);
    using Params = CK_ECDH1_DERIVE_PARAMS;
    // An otherwise right parameter with one byte too many: the length has to match the structure
    // exactly.
    Bytes tooLong = DstuDerivation(peer).parameter;
    tooLong.push_back(0);
    // The last four differ from a valid parameter in one point each: no key derivation function,
    // shared data of 32 bytes, a length of 64 without data, and no peer point.
    const Bytes wrongParameters[] = {
        {},
        tooLong,
        BytesOf(Params{CKD_NULL, 0, nullptr, peerLength, peer.data()}),
        BytesOf(Params{CKD_GOST34311_KDF, 32, sharedData.data(), peerLength, peer.data()}),
        BytesOf(Params{CKD_GOST34311_KDF, 64, nullptr, peerLength, peer.data()}),
        BytesOf(Params{CKD_GOST34311_KDF, 0, nullptr, peerLength, nullptr}),
    };
    for (const Bytes& wrong : wrongParameters)
        EXPECT_EQ(session_.Derive({CKM_DSTUDH_COFACTOR_DERIVE, wrong}, base, {}).rv, CKR_MECHANISM_PARAM_INVALID);
    EXPECT_EQ(session_.Derive({CKM_DSTUDH_DERIVE, DstuDerivation(peer).parameter}, base, {}).rv, CKR_MECHANISM_INVALID);

    // Only failure is required here, as the return value for a bad point is left open.
    for (const Bytes& wrongPoint : {Bytes(), DstuEcPoint(Bytes(5, 1))})
        EXPECT_NE(session_.Derive(DstuDerivation(wrongPoint), base, {}).rv, CKR_OK);
    // One search at the end covers the refusals above: none may have left a secret key.
    EXPECT_EQ(*session_.Find({{CKA_CLASS, CKO_SECRET_KEY}}), Handles());
}

TEST_F(Derivation, RefusesWrongTemplatesAndBaseKeys) {
    const Mechanism mechanism = DstuDerivation(peer_);
    const CK_OBJECT_HANDLE base = CreateBaseKey();
    // Each attribute is tried alone, so the refusal can only be meant for it. Even the right
    // length of a GOST key, 32 bytes, may not be named.
    const std::pair<Attribute, CK_RV> refusals[] = {
        {{CKA_CLASS, CKO_DATA}, CKR_TEMPLATE_INCONSISTENT},
        {{CKA_VALUE, Bytes(32)}, CKR_ATTRIBUTE_TYPE_INVALID},
        {{CKA_GOST_SBOXES, SBoxName(1)}, CKR_ATTRIBUTE_TYPE_INVALID},
        {{CKA_KEY_TYPE, CKK_AES}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{CKA_VALUE_LEN, 32}, CKR_ATTRIBUTE_READ_ONLY},
    };
    for (const auto& [attribute, refusal] : refusals)
        EXPECT_EQ(session_.Derive(mechanism, base, {attribute}).rv, refusal) << attribute.type;

    // The wrong keys do have CKA_DERIVE, so it is their type that is refused. The next check is
    // the reverse: the right type without the permission.
    for (const Template& wrongKey : {DstuPublicKey(163, known_.Hex("peer-point")), GostKey()})
        EXPECT_EQ(session_.Derive(mechanism, *session_.Create(wrongKey.With(mayDerive_)), {}).rv,
                  CKR_KEY_TYPE_INCONSISTENT);
    EXPECT_EQ(session_.Derive(mechanism, CreateBaseKey({{CKA_DERIVE, false}}), {}).rv, CKR_KEY_FUNCTION_NOT_PERMITTED);
    Must(C_Logout(session_));
    // The handle dates from before the logout. The template asks for a public session object,
    // which needs no login, so the private base key is what calls for one.
    EXPECT_EQ(session_.Derive(mechanism, base, {{CKA_TOKEN, false}, {CKA_PRIVATE, false}}).rv, CKR_USER_NOT_LOGGED_IN);
}

}  // namespace
}  // namespace test
