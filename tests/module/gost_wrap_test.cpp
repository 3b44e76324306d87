// Wrapping GOST keys, and who may use, wrap and alter one.
#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"

namespace test {
namespace {

// Exercises GOST key wrapping through the module's PKCS #11 calls: known answers, a round trip,
// refusals, and the rules for trusted and private keys. The tests share the fixture's session,
// logged in as the user, and build their own keys in it. Those that need a trusted key borrow the
// officer's login for a moment and then continue as the user. Tests that clear a usage flag or log
// out do so after the calls that depend on the earlier state.
class GostWrap : public TokenTest {
protected:
    /// Only the officer can create one, and only as a session object: the token lets nobody but the user write.
    CK_OBJECT_HANDLE CreateTrustedKey() const {
        // A token has one kind of user logged in at a time, so the user must leave before the
        // officer can enter.
        Must(C_Logout(session_));
        Must(session_.Login(CKU_SO, kSoPin));
        // A public object outlives the logout below, whereas PKCS #11 destroys private session
        // objects at that point and the returned handle would be dead.
        const CK_OBJECT_HANDLE key =
            *session_.Create(GostKey().With({{CKA_TOKEN, false}, {CKA_PRIVATE, false}, {CKA_TRUSTED, true}}));
        Must(C_Logout(session_));
        Must(session_.Login());
        return key;
    }

    const Mechanism wrap_{CKM_GOST28147_WRAP};
    const Template open_{{CKA_EXTRACTABLE, true}};
    const Bytes value_ = Bytes(32, 0xC3);
};

TEST_F(GostWrap, UnwrapsTheKnownAnswersAndNothingAltered) {
    for (const Record& known : KnownAnswers("wrap")) {
        SCOPED_TRACE(known.name);
        const CK_OBJECT_HANDLE kek = *session_.Create(GostKey(known.Hex("kek"), known.Number("sbox")));
        Bytes wrapped = known.Hex("wrapped");
        // The template names no S-box, so the new key takes the one of the wrapping key.
        ExpectAttributes(
            *session_.Unwrap(wrap_, kek, wrapped, open_),
            GostKey(known.Hex("cek"), known.Number("sbox")).With({{CKA_LOCAL, false}, {CKA_PRIVATE, true}}));

        // Taken after the good unwrap, so its key is included and only an object left by a failed
        // unwrap can make the lists differ.
        const Handles before = *session_.Find({});
        for (uint8_t& byte : wrapped) {
            // Flips a single bit; the same XOR after the call restores it, so just one byte is
            // wrong at a time.
            byte ^= 0x10;
            EXPECT_EQ(session_.Unwrap(wrap_, kek, wrapped, {}).rv, CKR_SIGNATURE_INVALID);
            byte ^= 0x10;
        }
        EXPECT_EQ(*session_.Find({}), before);
    }
}

TEST_F(GostWrap, CarriesOnlyTheValueUnderAFreshIv) {
    // Entry 11 gets the same table as entry 4, so keys that name either one encrypt alike.
    Must(session_.Create(GostParams(11, SBox(4))).rv);
    const CK_OBJECT_HANDLE kek = *session_.Create(GostKey(Bytes(32, 1), 11));
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey(value_, 7).With(open_).With({{CKA_SENSITIVE, true}}));
    const Bytes wrapped = *session_.Wrap(wrap_, kek, key);
    EXPECT_NE(*session_.Wrap(wrap_, kek, key), wrapped);

    // The key was made with S-box 7 but comes back with 11, the wrapping key's: the wrapped bytes
    // do not carry the S-box.
    ExpectAttributes(*session_.Unwrap(wrap_, kek, wrapped, open_), GostKey(value_, 11));
    const CK_OBJECT_HANDLE sameKek = *session_.Create(GostKey(Bytes(32, 1), 4));
    // An S-box in the template takes precedence over the wrapping key's: 7 here, not 4.
    const Template ownSBox = open_.With({{CKA_GOST_SBOXES, SBoxName(7)}});
    ExpectAttributes(*session_.Unwrap(wrap_, sameKek, wrapped, ownSBox), GostKey(value_, 7));
}

TEST_F(GostWrap, RefusesWhatItCannotWrap) {
    const CK_OBJECT_HANDLE kek = *session_.Create(GostKey());
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey(value_).With(open_));
    // Extractable, so that the refusal below can only concern its type.
    const CK_OBJECT_HANDLE dstuKey = *session_.Create(DstuPrivateKey(257, Bytes(32, 7)).With(open_));
    EXPECT_EQ(session_.Wrap(wrap_, kek, kek).rv, CKR_KEY_UNEXTRACTABLE);
    EXPECT_EQ(session_.Wrap(wrap_, kek, dstuKey).rv, CKR_KEY_TYPE_INCONSISTENT);
    EXPECT_EQ(session_.Wrap(wrap_, CK_INVALID_HANDLE, key).rv, CKR_KEY_HANDLE_INVALID);
    EXPECT_EQ(session_.Wrap({CKM_GOST28147_WRAP, Bytes(8)}, kek, key).rv, CKR_MECHANISM_PARAM_INVALID);
    EXPECT_EQ(session_.Wrap(CKM_GOST28147_ECB, kek, key).rv, CKR_WRAPPING_KEY_TYPE_INCONSISTENT);

    // A 32-byte value wraps to 44 bytes, so 43 is one too few, and the call must report the length
    // it needs.
    Bytes output(43);
    CK_ULONG length = 43;
    EXPECT_EQ(C_WrapKey(session_, wrap_.Data(), kek, key, output.data(), &length), CKR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 44U);
    // Comes last because the refusals above need a key that may wrap.
    Must(session_.Set(kek, {{CKA_WRAP, false}}));
    EXPECT_EQ(session_.Wrap(wrap_, kek, key).rv, CKR_KEY_FUNCTION_NOT_PERMITTED);
}

TEST_F(GostWrap, RefusesWhatItCannotUnwrap) {
    const CK_OBJECT_HANDLE kek = *session_.Create(GostKey().With(open_));
    // A valid wrapping, so each refusal below comes from the one attribute in the template.
    const Bytes wrapped = *session_.Wrap(wrap_, kek, kek);
    const std::pair<Attribute, CK_RV> refusals[] = {
        {{CKA_CLASS, CKO_PRIVATE_KEY}, CKR_TEMPLATE_INCONSISTENT},
        {{CKA_KEY_TYPE, CKK_DSTU4145}, CKR_KEY_NOT_WRAPPABLE},
        {{CKA_VALUE, value_}, CKR_TEMPLATE_INCONSISTENT},
        {{CKA_TRUSTED, true}, CKR_ATTRIBUTE_VALUE_INVALID},
    };
    for (const auto& [attribute, refusal] : refusals)
        EXPECT_EQ(session_.Unwrap(wrap_, kek, wrapped, {attribute}).rv, refusal) << attribute.type;
    // One byte to either side of the only valid length, 44.
    for (const size_t size : {43, 45}) EXPECT_EQ(session_.Unwrap(wrap_, kek, Bytes(size), {}).rv, CKR_DATA_LEN_RANGE);
    Must(session_.Set(kek, {{CKA_UNWRAP, false}}));
    EXPECT_EQ(session_.Unwrap(wrap_, kek, wrapped, {}).rv, CKR_KEY_FUNCTION_NOT_PERMITTED);
}

TEST_F(GostWrap, AStoredKeyCanDemandATrustedWrappingKey) {
    Must(session_.Create(GostKey(value_).With(open_).With({{CKA_WRAP_WITH_TRUSTED, true}})).rv);
    // The user's copy of a trusted key brings the trust onto the token.
    Must(session_.Copy(CreateTrustedKey(), {{CKA_TOKEN, true}, {CKA_PRIVATE, true}}).rv);
    // The restart ends the officer's session object, so the search for a trusted key can find only
    // the stored copy.
    Restart();
    const CK_OBJECT_HANDLE trusted = session_.FindOne({{CKA_TRUSTED, true}});
    const CK_OBJECT_HANDLE key = session_.FindOne({{CKA_WRAP_WITH_TRUSTED, true}});
    const CK_OBJECT_HANDLE untrusted = *session_.Create(GostKey());
    EXPECT_EQ(session_.Wrap(wrap_, untrusted, key).rv, CKR_KEY_NOT_WRAPPABLE);
    // A copy keeps the demand, so copying is no way round it.
    EXPECT_EQ(session_.Wrap(wrap_, untrusted, *session_.Copy(key)).rv, CKR_KEY_NOT_WRAPPABLE);
    EXPECT_EQ(session_.Wrap(wrap_, trusted, key).rv, CKR_OK);
}

TEST_F(GostWrap, TrustCannotBeMovedToOtherMaterial) {
    const CK_OBJECT_HANDLE trusted = CreateTrustedKey();
    // The ciphertext of a fixed block stands for the key's value and S-box together, without
    // reading either.
    const Bytes before = *session_.Encrypt(CKM_GOST28147_ECB, trusted, Bytes(8));
    for (const Attribute& material : Template{{CKA_VALUE, value_}, {CKA_GOST_SBOXES, SBoxName(2)}}) {
        EXPECT_EQ(session_.Set(trusted, {material}), CKR_ATTRIBUTE_READ_ONLY);
        EXPECT_EQ(session_.Copy(trusted, {material}).rv, CKR_ATTRIBUTE_READ_ONLY);
    }
    // Shows that the object can be changed at all, so the refusals above concern the key material.
    EXPECT_EQ(session_.Set(trusted, {{CKA_LABEL, "renamed"}}), CKR_OK);
    EXPECT_EQ(*session_.Encrypt(CKM_GOST28147_ECB, trusted, Bytes(8)), before);
}

TEST_F(GostWrap, APrivateKeyServesNobodyButTheLoggedInUser) {
    // Objects made with this need no login themselves, so a refusal must come from the private key
    // involved.
    const Template inPublic{{CKA_PRIVATE, false}, {CKA_TOKEN, false}};
    const CK_OBJECT_HANDLE publicKey = *session_.Create(GostKey().With(open_).With(inPublic));
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey().With(open_));
    // Made while the user is logged in, since the key will not wrap later.
    const Bytes wrapped = *session_.Wrap(wrap_, key, key);
    const auto expectRefusals = [&] {
        const std::vector<CK_RV> answers{session_.Encrypt(CKM_GOST28147_ECB, key, Bytes(8)).rv,
                                         session_.Decrypt(CKM_GOST28147_CFB, key, Bytes(8)).rv,
                                         session_.Sign(CKM_GOST28147_MAC, key, Bytes(9)).rv,
                                         session_.Verify(CKM_GOST28147_MAC, key, Bytes(9), Bytes(4)),
                                         session_.Wrap(wrap_, key, publicKey).rv,
                                         session_.Wrap(wrap_, publicKey, key).rv,
                                         session_.Unwrap(wrap_, key, wrapped, inPublic).rv,
                                         session_.Copy(key, inPublic).rv};
        EXPECT_THAT(answers, testing::Each(CKR_USER_NOT_LOGGED_IN));
        // Any error will do here, as long as the value is not given out.
        EXPECT_NE(session_.Get(key, CKA_VALUE).rv, CKR_OK);
    };

    // Left open across the logout, which must end it: otherwise the update would go on using the
    // private key.
    Must(C_EncryptInit(session_, Mechanism(CKM_GOST28147_CNT).Data(), key));
    Must(C_Logout(session_));
    EXPECT_EQ(session_.Transform(C_EncryptUpdate, Bytes(8)).rv, CKR_OPERATION_NOT_INITIALIZED);
    expectRefusals();
    EXPECT_EQ(session_.Encrypt(CKM_GOST28147_ECB, publicKey, Bytes(8)).rv, CKR_OK);
    // The officer's login must not count as the user's.
    Must(session_.Login(CKU_SO, kSoPin));
    expectRefusals();

    Must(C_Logout(session_));
    Must(session_.Login());
    // The same handle works again, so the logouts only barred the key and did not destroy it.
    EXPECT_EQ(session_.Encrypt(CKM_GOST28147_ECB, key, Bytes(8)).rv, CKR_OK);
}

}  // namespace
}  // namespace test
