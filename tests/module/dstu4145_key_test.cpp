// DSTU 4145 keys and curves as objects: generating, importing, and what they leave on the token.
#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"

namespace test {
namespace {

constexpr uint8_t kPublicIndex = 126;
constexpr uint8_t kPrivateIndex = 179;
// 180 is b4 in hexadecimal, which is how the private index in the file test below refers to it.
constexpr uint8_t kFirstKeyFile = 180;

Template SomePublicKey() {
    return DstuPublicKey(163, FromHex("00010203040506070809"));
}

Template SomePrivateKey() {
    return DstuPrivateKey(163, Bytes(20, 7));
}

// A missing file gives an empty string, so a comparison fails with a readable message instead of
// reading an absent value.
std::string FileHex(uint8_t theFile) {
    return ToHex(sim::PeekFile(theFile).value_or(Bytes()));
}

// Going through the bytes and back drops the spaces, so expected contents can be written in
// groups.
std::string Hex(const std::string& theSpacedDigits) {
    return ToHex(FromHex(theSpacedDigits));
}

class DstuKey : public TokenTest {
protected:
    // Public keys come first, whatever the order of creation; the result is compared with an empty
    // list or counted.
    Handles FindKeys() const {
        Handles keys = *session_.Find({{CKA_CLASS, CKO_PUBLIC_KEY}});
        for (const CK_OBJECT_HANDLE key : *session_.Find({{CKA_CLASS, CKO_PRIVATE_KEY}})) keys.push_back(key);
        return keys;
    }

    /// Also after a call that commits, which would write an index record that a failure had left in the queue.
    void ExpectNoTraceOfAKey() {
        CK_BYTE random = 0;
        // This is the call that commits: a record still waiting to be written would reach the
        // token now and be found below.
        EXPECT_EQ(C_GenerateRandom(session_, &random, 1), CKR_OK);
        EXPECT_EQ(FindKeys(), Handles());
        // The index files may exist or not, depending on how far the failed call came; file 1 or a
        // key file may not.
        EXPECT_THAT(sim::ListFiles(), testing::IsSubsetOf(Bytes{0, kPublicIndex, kPrivateIndex}));
        // The first search could be answered from memory. After the restart it shows what the
        // token really holds, and session_ is ready for the next case.
        Restart();
        EXPECT_EQ(FindKeys(), Handles());
    }
};

TEST_F(DstuKey, EachTokenShowsTheCurvesThatItHas) {
    const std::pair<sim::ReaderSetup, std::vector<int>> tokens[] = {
        {{}, {163, 191, 257, 431}},
        {{.token = {.hardwareMinor = 13}}, {163, 191, 257}},
        {{.family = sim::Family::kSecond}, {257}},
    };
    const Template curves{{CKA_CLASS, CKO_DOMAIN_PARAMETERS}, {CKA_KEY_TYPE, CKK_DSTU4145}};
    for (const auto& [reader, degrees] : tokens) {
        StartWith(reader);
        // The number has to match as well, so that a curve the token lacks is not offered beside
        // the expected ones.
        EXPECT_EQ((*session_.Find(curves)).size(), degrees.size());
        for (const int degree : degrees) {
            ExpectAttributes(session_.FindOne(curves.With({{CKA_EC_PARAMS, DstuParams(degree)}})),
                             {{CKA_LABEL, Curve(degree).Text("oid").c_str()},
                              {CKA_TOKEN, true},
                              {CKA_LOCAL, true},
                              {CKA_MODIFIABLE, false}});
        }
    }

    // The last token of the table is still in place. It has only the curve 257, so this search has
    // one possible result.
    const CK_OBJECT_HANDLE curve = session_.FindOne(curves);
    EXPECT_EQ(session_.Copy(curve).rv, CKR_COPY_PROHIBITED);
    EXPECT_EQ(session_.Set(curve, {{CKA_LABEL, "mine"}}), CKR_ATTRIBUTE_READ_ONLY);
    // The object can be found and read but not destroyed: to C_DestroyObject its handle counts as
    // invalid.
    EXPECT_EQ(C_DestroyObject(session_, curve), CKR_OBJECT_HANDLE_INVALID);
    EXPECT_EQ(session_.Create(curves.With({{CKA_EC_PARAMS, DstuParams()}})).rv, CKR_TEMPLATE_INCOMPLETE);
}

TEST_F(DstuKey, AGeneratedPairIsLocalAndItsSecretIsLockedIn) {
    // The curve is given in the private template only, yet both keys are expected to show it. That
    // template also asks for a readable secret, which the generation accepts and does not grant.
    const Template curve{{CKA_EC_PARAMS, DstuParams(191)}};
    const auto [publicKey, privateKey] = *session_.GenerateKeyPair(
        CKM_DSTU4145_KEY_PAIR_GEN, {{CKA_TOKEN, false}}, curve.With({{CKA_SENSITIVE, false}, {CKA_EXTRACTABLE, true}}));

    const CK_MECHANISM_TYPE allowed[] = {0x80420031, 0x80420032, 0x80420044};
    const Template both = curve.With(
        {{CKA_LOCAL, true}, {CKA_KEY_GEN_MECHANISM, CK_ULONG{0x80420042}}, {CKA_ALLOWED_MECHANISMS, BytesOf(allowed)}});
    ExpectAttributes(publicKey, both.With({{CKA_TOKEN, false}, {CKA_PRIVATE, false}, {CKA_VERIFY, true}}));
    ExpectAttributes(privateKey, both.With({{CKA_TOKEN, true},
                                            {CKA_PRIVATE, true},
                                            {CKA_SIGN, true},
                                            {CKA_DERIVE, false},
                                            {CKA_SENSITIVE, true},
                                            {CKA_ALWAYS_SENSITIVE, true},
                                            {CKA_EXTRACTABLE, false},
                                            {CKA_NEVER_EXTRACTABLE, true}}));
    // 04 is the DER tag of an octet string and 18 its length: 191 bits need 24 bytes. With the two
    // bytes of header that makes 26, or 52 digits.
    EXPECT_THAT(ToHex(*session_.Get(publicKey, CKA_EC_POINT)),
                testing::AllOf(testing::StartsWith("0418"), testing::SizeIs(2 * 26)));
    EXPECT_EQ(session_.Get(privateKey, CKA_VALUE).rv, CKR_ATTRIBUTE_SENSITIVE);

    // The session's public key took no files.
    EXPECT_THAT(sim::ListFiles(), testing::Not(testing::Contains(1)));
    // The public key was a session object and ends here, so one key of the pair is left.
    Restart();
    EXPECT_EQ(FindKeys().size(), 1U);
}

TEST_F(DstuKey, GenerationRefusesBadTemplatesAndLeavesNothing) {
    const Template curve{{CKA_EC_PARAMS, DstuParams()}};
    // A curve in either template is enough, so most rows give it once and put the fault into one
    // of the two templates. The subject of 65536 bytes is one more than a two-byte length, as the
    // files use it, can express.
    const struct {
        const char* name;
        Template publicKey;
        Template privateKey;
        CK_RV refusal;
    } cases[] = {
        {"a point", {{CKA_EC_POINT, "point"}}, curve, CKR_ATTRIBUTE_TYPE_INVALID},
        {"a value", curve, {{CKA_VALUE, "value"}}, CKR_ATTRIBUTE_TYPE_INVALID},
        {"public type", {{CKA_KEY_TYPE, CKK_RSA}}, curve, CKR_ATTRIBUTE_VALUE_INVALID},
        {"private type", curve, {{CKA_KEY_TYPE, CKK_RSA}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {"public class", {{CKA_CLASS, CKO_PRIVATE_KEY}}, curve, CKR_TEMPLATE_INCONSISTENT},
        {"private class", curve, {{CKA_CLASS, CKO_PUBLIC_KEY}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {"private key in the session", curve, {{CKA_TOKEN, false}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {"public private key", curve, {{CKA_PRIVATE, false}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {"private public key", {{CKA_PRIVATE, true}}, curve, CKR_ATTRIBUTE_VALUE_INVALID},
        {"no curve", {{CKA_EC_PARAMS, Bytes()}}, {}, CKR_TEMPLATE_INCOMPLETE},
        {"two forms of a curve", curve, {{CKA_EC_PARAMS, DstuParams(257, {})}}, CKR_TEMPLATE_INCONSISTENT},
        {"unsupported curve", {{CKA_EC_PARAMS, DstuParams(233)}}, {}, CKR_ATTRIBUTE_VALUE_INVALID},
        // These are found out only when the token has made the pair.
        {"foreign private attribute", curve, {{CKA_MODULUS, "n"}}, CKR_ATTRIBUTE_TYPE_INVALID},
        {"trust from the user", {{CKA_TRUSTED, true}}, curve, CKR_ATTRIBUTE_VALUE_INVALID},
        {"public key too large to save", {{CKA_SUBJECT, Bytes(65536)}}, curve, CKR_DEVICE_MEMORY},
    };
    for (const auto& [name, publicKey, privateKey, refusal] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(session_.GenerateKeyPair(CKM_DSTU4145_KEY_PAIR_GEN, publicKey, privateKey).rv, refusal);
        // The check restarts the module after each row, so a key left by one refusal is not blamed
        // on the next.
        ExpectNoTraceOfAKey();
    }

    // The mechanism takes no parameter; even a single byte is refused.
    EXPECT_EQ(session_.GenerateKeyPair({CKM_DSTU4145_KEY_PAIR_GEN, {1}}, curve, {}).rv, CKR_MECHANISM_PARAM_INVALID);
    // Without CKF_RW_SESSION the session is read-only, while the private key of a pair has to be a
    // token object.
    EXPECT_EQ(GenerateDstuPair(*Session::Open(0, CKF_SERIAL_SESSION)).rv, CKR_SESSION_READ_ONLY);
    Must(C_Logout(session_));
    EXPECT_EQ(GenerateDstuPair(session_).rv, CKR_USER_NOT_LOGGED_IN);
}

TEST_F(DstuKey, CreationRefusesBadTemplatesAndLeavesNothing) {
    const Template publicKey = SomePublicKey();
    const Template privateKey = SomePrivateKey();
    // Each row spoils one thing in a template that is otherwise accepted. The short point
    // announces 0b, that is 11 bytes, but only 10 follow.
    const std::tuple<const char*, Template, CK_RV> cases[] = {
        {"public key without a curve", publicKey.Without(CKA_EC_PARAMS), CKR_TEMPLATE_INCOMPLETE},
        {"no point", publicKey.Without(CKA_EC_POINT), CKR_TEMPLATE_INCOMPLETE},
        {"short point", publicKey.With({{CKA_EC_POINT, FromHex("040b 00010203040506070809")}}),
         CKR_ATTRIBUTE_VALUE_INVALID},
        {"private key without a curve", privateKey.Without(CKA_EC_PARAMS), CKR_TEMPLATE_INCOMPLETE},
        {"unsupported curve", DstuPrivateKey(233, Bytes(20, 7)), CKR_ATTRIBUTE_VALUE_INVALID},
        {"session object", privateKey.With({{CKA_TOKEN, false}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {"public object", privateKey.With({{CKA_PRIVATE, false}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {"claims to be local", privateKey.With({{CKA_LOCAL, true}}), CKR_ATTRIBUTE_READ_ONLY},
        {"too large to save", privateKey.With({{CKA_SUBJECT, Bytes(65536)}}), CKR_DEVICE_MEMORY},
    };
    for (const auto& [name, attributes, refusal] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(session_.Create(attributes).rv, refusal);
        ExpectNoTraceOfAKey();
    }

    // This refusal comes from the token and not from a check of the template, so the module has
    // already begun its work and has to clean up. The exact return value is left open.
    EXPECT_NE(session_.Create(DstuPrivateKey(163, Bytes(20, 0))).rv, CKR_OK) << "the token refuses the value 0";
    ExpectNoTraceOfAKey();
}

TEST_F(DstuKey, ATokenThatRunsFullAtAnyPointKeepsNoPartOfAKey) {
    // The makers reach session_ through the fixture, so they use the session that each StartWith
    // has just set up.
    const std::function<CK_RV()> makers[] = {[&] { return GenerateDstuPair(session_, 163).rv; },
                                             [&] { return session_.Create(SomePrivateKey()).rv; }};
    for (const auto& make : makers) {
        // The free memory grows by 3 bytes a round, which moves the point of failure through the
        // whole operation. There is no upper bound: the loop ends at the first success or at a
        // failed assertion.
        for (size_t room = 0;; room += 3) {
            SCOPED_TRACE(room);
            // Each round begins with a fresh token, so the room is exact and nothing of the round
            // before takes part in it.
            StartWith({});
            sim::SetFreeMemory(room);
            const CK_RV result = make();
            if (result == CKR_OK) break;
            ASSERT_EQ(result, CKR_DEVICE_MEMORY);
            ExpectNoTraceOfAKey();
            // The checks inside ExpectNoTraceOfAKey do not stop the test, so this ends it at the
            // first amount of memory that leaves a trace.
            ASSERT_FALSE(HasFailure());
        }
    }
}

TEST_F(DstuKey, TheFilesOfAPairAreTheSameOnEveryPlatform) {
    // Both keys get the same attributes, so their attribute files may share the expected records
    // below.
    const Template both{{CKA_EC_PARAMS, DstuParams(163, {})}, {CKA_LABEL, "L"},           {CKA_ID, "I"},
                        {CKA_START_DATE, "20240229"},         {CKA_END_DATE, "20341231"}, {CKA_SUBJECT, "S"}};
    const KeyPair pair = *session_.GenerateKeyPair(CKM_DSTU4145_KEY_PAIR_GEN, both, both);

    // A record is a two-byte type, a two-byte length and the value, low byte first: 0300 0100 4c
    // is CKA_LABEL with one byte, "L". The generation date differs from run to run and is
    // therefore read from the key.
    const std::string records =
        "6601 0400 42004280  8001 1100 300f060d2a862402010101010301010200  0300 0100 4c  0201 0100 49"
        "1001 0800 3230323430323239  1101 0800 3230333431323331  028e 0e00" +
        ToHex(*session_.Get(pair.privateKey, CKA_UL_KEY_GENERATION_DATE)) + "0101 0100 53";
    EXPECT_EQ(sim::ListFiles(), (Bytes{0, 1, 2, kPublicIndex, 128, kPrivateIndex, kFirstKeyFile}));
    // The entry names files 1 and 2, which hold the point and the attributes of the public key.
    EXPECT_EQ(FileHex(kPublicIndex), Hex("0200 0600  0800 0100 0200"));
    // The length 17 is 23 in decimal: 21 bytes for 163 bits and the two bytes of DER header.
    EXPECT_EQ(FileHex(1), Hex("0200 1700") + ToHex(*session_.Get(pair.publicKey, CKA_EC_POINT)));
    // The length 5e is 94: 8 bytes for the flag record and 86 for the others, 8 + 21 + 5 + 5 + 12
    // + 12 + 18 + 5.
    EXPECT_EQ(FileHex(2), Hex("0200 5e00  ff8e 0400 23000400" + records));
    // b4 is the key file 180 and 80 the attribute file 128.
    EXPECT_EQ(FileHex(kPrivateIndex), Hex("0200 0600  0700 b400 8000"));
    // The attribute files of the two keys differ only in the flag word.
    EXPECT_EQ(FileHex(128), Hex("0200 5e00  ff8e 0400 01c50400" + records));
}

TEST_F(DstuKey, AnImportedKeyIsSensitiveButHasNotAlwaysBeen) {
    const CK_OBJECT_HANDLE key = *session_.Create(SomePrivateKey().With({{CKA_EC_PARAMS, DstuParams(163, {})}}));
    const std::string curve = "8001 1100 300f060d2a862402010101010301010200";
    // The length 25 is 37: two records of 8 bytes and the curve with 4 + 17. No label or other
    // empty attribute is written.
    EXPECT_EQ(FileHex(128), Hex("0200 2500  ff8e 0400 09050000  6601 0400 00000000" + curve));
    CK_ULONG size = 0;
    Must(C_GetObjectSize(session_, key, &size));
    // The 41 are the attribute file, 4 bytes of header and the 37 above.
    EXPECT_EQ(size, (16 + 16 + 41) + 21 + 18U);

    // The restart comes first, so the flags have to be read from file 128 and cannot be remembered
    // from the import.
    const auto expectAfterRestart = [&](bool wasAlwaysProtected) {
        Restart();
        ExpectAttributes(session_.FindOne({{CKA_CLASS, CKO_PRIVATE_KEY}}),
                         {{CKA_SENSITIVE, true},
                          {CKA_EXTRACTABLE, false},
                          {CKA_ALWAYS_SENSITIVE, wasAlwaysProtected},
                          {CKA_NEVER_EXTRACTABLE, wasAlwaysProtected}});
    };
    expectAfterRestart(false);
    // A file without a flag word has the cautious defaults.
    sim::PlantFile(128, FromHex("0200 1500" + curve));
    // The planted file has only the curve record of 21 bytes, hexadecimal 15, so the four values
    // expected here rest on defaults.
    expectAfterRestart(true);

    // A key from a known value was never safe, and one that the token made always was. A template may only agree.
    for (const CK_ATTRIBUTE_TYPE type : {CKA_ALWAYS_SENSITIVE, CKA_NEVER_EXTRACTABLE}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(session_.Create(SomePrivateKey().With({{type, true}})).rv, CKR_ATTRIBUTE_READ_ONLY);
        Must(session_.Create(SomePrivateKey().With({{type, false}})).rv);
        Must(GenerateDstuPair(session_, 163, {}, {{type, true}}).rv);
        EXPECT_EQ(GenerateDstuPair(session_, 163, {}, {{type, false}}).rv, CKR_ATTRIBUTE_READ_ONLY);
    }
}

TEST_F(DstuKey, NothingReadsChangesOrCopiesASecret) {
    // The import asks for the most open settings there are. The secret has to stay closed even so,
    // and the checks below expect a different refusal once CKA_SENSITIVE is set.
    const CK_OBJECT_HANDLE key =
        *session_.Create(SomePrivateKey().With({{CKA_SENSITIVE, false}, {CKA_EXTRACTABLE, true}}));
    EXPECT_EQ(session_.Get(key, CKA_VALUE).rv, CKR_KEY_UNEXTRACTABLE);
    // The value in this template is the right one, and still nothing is found: a hit would let a
    // caller confirm a guessed secret. The same search without the value finds the key.
    EXPECT_EQ(*session_.Find(SomePrivateKey()), Handles());
    EXPECT_EQ(*session_.Find(SomePrivateKey().Without(CKA_VALUE)), Handles{key});
    EXPECT_EQ(session_.Set(key, {{CKA_VALUE, Bytes(20, 8)}}), CKR_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(session_.Set(key, {{CKA_EC_PARAMS, DstuParams(191)}}), CKR_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(session_.Copy(key).rv, CKR_COPY_PROHIBITED);

    Must(session_.Set(key, {{CKA_SENSITIVE, true}}));
    // CKA_SENSITIVE goes one way: once true, it cannot be turned off.
    EXPECT_EQ(session_.Set(key, {{CKA_SENSITIVE, false}}), CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.Get(key, CKA_VALUE).rv, CKR_ATTRIBUTE_SENSITIVE);
}

TEST_F(DstuKey, ATrustedKeyKeepsItsCurveAndPoint) {
    Must(C_Logout(session_));
    // Only the SO may mark a key as trusted; the generation test above has the user refused.
    Must(session_.Login(CKU_SO, kSoPin));
    const CK_OBJECT_HANDLE key = *session_.Create(SomePublicKey().With({{CKA_TOKEN, false}, {CKA_TRUSTED, true}}));
    const Template otherPoint{{CKA_EC_POINT, DstuEcPoint(Bytes(10, 9))}};
    // Class and key type are taken out because Set refuses fixed attributes by themselves, which
    // would hide whether the curve and the point are protected.
    const Template otherCurve = DstuPublicKey(191, Bytes(24, 9)).Without(CKA_CLASS).Without(CKA_KEY_TYPE);
    for (const Template& material : {otherPoint, otherCurve}) {
        EXPECT_EQ(session_.Set(key, material), CKR_ATTRIBUTE_READ_ONLY);
        // A copy may not bring other material along either, or it would carry the trust over to a
        // different key.
        EXPECT_EQ(session_.Copy(key, material).rv, CKR_ATTRIBUTE_READ_ONLY);
    }
    ExpectAttributes(key, SomePublicKey());
}

TEST_F(DstuKey, ACopyOfAPublicKeyHasAPointOfItsOwn) {
    Must(session_.Create(SomePublicKey()).rv);
    // The copy then starts from an object that has only been read back from the token.
    Restart();
    const CK_OBJECT_HANDLE original = session_.FindOne({{CKA_CLASS, CKO_PUBLIC_KEY}});
    Must(session_.Copy(original, {{CKA_LABEL, "copy"}}).rv);
    const Template other = DstuPublicKey(191, Bytes(24, 9)).Without(CKA_CLASS).Without(CKA_KEY_TYPE);
    // These 24 bytes begin with 9 and not with 04, the tag of the octet string that CKA_EC_POINT
    // holds.
    EXPECT_EQ(session_.Set(original, {{CKA_EC_POINT, Bytes(24, 9)}}), CKR_ATTRIBUTE_VALUE_INVALID);
    // Curve and point change together in one call, and only on the original.
    Must(session_.Set(original, other));

    Restart();
    // The search goes by the old curve and point, which only the copy still has; the label
    // confirms that it is the copy.
    ExpectAttributes(session_.FindOne(SomePublicKey()), {{CKA_LABEL, "copy"}, {CKA_VERIFY, true}});
    ExpectAttributes(session_.FindOne(other), {{CKA_LABEL, ""}});
}

}  // namespace
}  // namespace test
