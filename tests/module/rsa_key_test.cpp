// RSA keys as objects: importing, generating, changing and storing them.
#include "tests/common/known_answers.h"
#include "tests/host/fixture.h"
#include "tests/host/rsa.h"

namespace test {
namespace {

// Both the command log and the hook on the exchanges know a key generation by this byte.
constexpr uint8_t kGenerateCommand = 0xA2;

class RsaKeys : public TokenTest {
protected:
    // 512 is only the default size: thePublic is applied after it and may replace it, as the test
    // of all sizes does.
    Result<KeyPair> Generate(const Template& thePublic = {}, const Template& thePrivate = {}) const {
        return session_.GenerateKeyPair(CKM_RSA_PKCS_KEY_PAIR_GEN, Template{{CKA_MODULUS_BITS, 512}}.With(thePublic),
                                        thePrivate);
    }
    CK_OBJECT_HANDLE FindKey(CK_OBJECT_CLASS theClass, const Template& theMore = {}) const {
        return session_.FindOne(Template{{CKA_CLASS, theClass}}.With(theMore));
    }
    // Looks twice: at the files themselves, and then, after a restart, at what the module makes of
    // them. The restart matters, since a search could otherwise be answered from memory.
    void ExpectNoKeyOnTheToken() {
        EXPECT_THAT(sim::ListFiles(), testing::Each(testing::AnyOf(0, 126, 179)))
            << "only the revision and the indexes";
        Restart();
        EXPECT_EQ(*session_.Find({{CKA_KEY_TYPE, CKK_RSA}}), Handles());
    }
};

TEST_F(RsaKeys, AnImportedPairHasItsDefaultsAndKeepsItsSecrets) {
    // A leading zero byte does not change the number, so 00 01 00 01 is accepted and must read
    // back as 01 00 01.
    const Template padded{{CKA_PUBLIC_EXPONENT, Bytes{0, 1, 0, 1}}};
    ImportRsaPair(session_, 1024, padded, padded);
    Restart();

    const Template common{{CKA_MODULUS, RsaKey(1024).Hex("n")},
                          {CKA_MODULUS_BITS, 1024},
                          {CKA_PUBLIC_EXPONENT, Bytes{1, 0, 1}},
                          {CKA_LOCAL, false},
                          {CKA_DERIVE, false}};
    const CK_OBJECT_HANDLE pub = FindKey(CKO_PUBLIC_KEY, common);
    const CK_OBJECT_HANDLE priv = FindKey(CKO_PRIVATE_KEY, common);
    ExpectAttributes(
        pub, common.With({{CKA_ENCRYPT, true}, {CKA_VERIFY, true}, {CKA_VERIFY_RECOVER, true}, {CKA_WRAP, false}}));
    // The key is sensitive, yet not always sensitive: it came from outside, so nobody can vouch
    // for its earlier life. Asking for either of the two history flags at import is refused below.
    ExpectAttributes(priv,
                     common.With({{CKA_DECRYPT, true},
                                  {CKA_SIGN, true},
                                  {CKA_SIGN_RECOVER, true},
                                  {CKA_UNWRAP, false},
                                  {CKA_SENSITIVE, true},
                                  {CKA_ALWAYS_SENSITIVE, false},
                                  {CKA_NEVER_EXTRACTABLE, false},
                                  {CKA_ALLOWED_MECHANISMS, BytesOf(std::array<CK_MECHANISM_TYPE, 4>{3, 1, 6, 0x40})}}));
    EXPECT_EQ(session_.Copy(priv).rv, CKR_COPY_PROHIBITED);
    for (const CK_ATTRIBUTE_TYPE type : {CKA_ALWAYS_SENSITIVE, CKA_NEVER_EXTRACTABLE})
        EXPECT_EQ(session_.Create(RsaPrivateKey().With({{type, true}})).rv, CKR_ATTRIBUTE_READ_ONLY) << type;

    // A second key with the same numbers, whose template asks for an open one. It shows that the
    // secret parts stay closed all the same, only with another refusal.
    const CK_OBJECT_HANDLE open =
        *session_.Create(RsaPrivateKey().With({{CKA_SENSITIVE, false}, {CKA_EXTRACTABLE, true}}));
    for (const Attribute& part : RsaPrivateKey().With({{CKA_MODULUS_BITS, 1024}})) {
        SCOPED_TRACE(part.type);
        EXPECT_EQ(session_.Set(open, {part}), CKR_ATTRIBUTE_READ_ONLY);
        // The public parts have lower attribute numbers than CKA_PRIVATE_EXPONENT, while the
        // primes, exponents and coefficient follow it. Only the latter are secret, so the checks
        // below are for them.
        if (part.type < CKA_PRIVATE_EXPONENT) continue;
        EXPECT_EQ(session_.Get(priv, part.type).rv, CKR_ATTRIBUTE_SENSITIVE);
        EXPECT_EQ(session_.Get(open, part.type).rv, CKR_KEY_UNEXTRACTABLE);
        // A search must not tell by a match what Get refuses to show.
        EXPECT_EQ(*session_.Find({part}), Handles());
    }
}

TEST_F(RsaKeys, ARefusedTemplateLeavesNothingOnTheToken) {
    const Template pub = RsaPublicKey();
    const Template priv = RsaPrivateKey();
    // Each row spoils a complete template in one place, so its code belongs to that one change.
    const std::pair<Template, CK_RV> cases[] = {
        {pub.With({{CKA_MODULUS_BITS, 1024}}), CKR_TEMPLATE_INCONSISTENT},
        {pub.Without(CKA_MODULUS), CKR_TEMPLATE_INCOMPLETE},
        {pub.Without(CKA_PUBLIC_EXPONENT), CKR_TEMPLATE_INCOMPLETE},
        {pub.With({{CKA_PUBLIC_EXPONENT, Bytes{3}}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {pub.With({{CKA_PUBLIC_EXPONENT, Bytes()}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {pub.With({{CKA_PUBLIC_EXPONENT, Bytes(9, 1)}}), CKR_GENERAL_ERROR},
        {pub.With({{CKA_PRIME_1, Bytes{3}}}), CKR_ATTRIBUTE_TYPE_INVALID},
        {priv.With({{CKA_MODULUS_BITS, 1024}}), CKR_TEMPLATE_INCONSISTENT},
        {priv.Without(CKA_MODULUS), CKR_TEMPLATE_INCOMPLETE},
        {priv.Without(CKA_PRIVATE_EXPONENT), CKR_TEMPLATE_INCOMPLETE},
        {priv.Without(CKA_COEFFICIENT), CKR_TEMPLATE_INCOMPLETE},
        {priv.With({{CKA_PUBLIC_EXPONENT, Bytes{3}}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {priv.With({{CKA_TOKEN, false}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {priv.With({{CKA_PRIVATE, false}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {priv.With({{CKA_MODULUS, Bytes(96, 0xC1)}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {priv.With({{CKA_PRIME_1, Bytes(0x10000, 1)}}), CKR_ATTRIBUTE_VALUE_INVALID},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(session_.Create(cases[i].first).rv, cases[i].second) << "case " << i;
    // The first prime is replaced by q, a number of proper size that does not fit the key. The
    // refusal comes from the token, so the test does not insist on one code.
    EXPECT_NE(session_.Create(priv.With({{CKA_PRIME_1, RsaKey(1024).Hex("q")}})).rv, CKR_OK) << "the token refuses";
    // Covers all the refusals at once, including the last one, where the token had already been
    // asked and a half-made key might have stayed behind.
    ExpectNoKeyOnTheToken();
}

TEST_F(RsaKeys, TheSizeFollowsAChangedModulus) {
    const Record other = RsaKey(512);
    const Template modulus{{CKA_MODULUS, other.Hex("n")}};
    // The size stands before the modulus it belongs to. A check made attribute by attribute would
    // compare 512 with the old 1024-bit modulus and refuse, so the copy below shows that the
    // template is judged as a whole.
    const Template sizeFirst = Template{{CKA_MODULUS_BITS, 512}}.With(modulus);
    const CK_OBJECT_HANDLE key = *session_.Create(RsaPublicKey().With({{CKA_ID, "original"}}));
    // Setting the size that the key already has changes nothing and is allowed.
    EXPECT_EQ(session_.Set(key, {{CKA_MODULUS_BITS, 1024}}), CKR_OK);
    EXPECT_EQ(session_.Set(key, {{CKA_MODULUS_BITS, 512}}), CKR_ATTRIBUTE_VALUE_INVALID);
    // The new modulus has 512 bits and the size given with it says 1024, so the two contradict
    // each other.
    EXPECT_EQ(session_.Set(key, modulus.With({{CKA_MODULUS_BITS, 1024}})), CKR_ATTRIBUTE_VALUE_INVALID);
    const CK_OBJECT_HANDLE copy = *session_.Copy(key, sizeFirst.With({{CKA_ID, "copy"}}));
    // Neither the refused changes nor the changed copy may have touched the original.
    ExpectAttributes(key, RsaPublicKey());

    // The modulus comes alone here, and the size has to go from 1024 to 512 by itself.
    Must(session_.Set(key, modulus));
    const auto expectOtherKey = [&](CK_OBJECT_HANDLE changed) {
        ExpectAttributes(changed, sizeFirst);
        // Encrypting shows that the new modulus is really used and not just reported.
        EXPECT_EQ(*session_.Encrypt(CKM_RSA_X_509, changed, ToBytes("abc")), other.Hex("raw"));
    };
    expectOtherKey(key);
    expectOtherKey(copy);
    // The keys are found by their CKA_ID from now on, because the handles belong to the time
    // before the restart.
    Restart();
    for (const char* id : {"original", "copy"}) expectOtherKey(session_.FindOne({{CKA_ID, id}}));
}

TEST_F(RsaKeys, ATrustedKeyKeepsItsModulus) {
    // Marking a key as trusted is up to the security officer, and the user has to log out before
    // that login.
    Must(C_Logout(session_));
    Must(session_.Login(CKU_SO, kSoPin));
    const CK_OBJECT_HANDLE key = *session_.Create(RsaPublicKey().With({{CKA_TOKEN, false}, {CKA_TRUSTED, true}}));
    // 128 bytes with the top bit set make 1024 bits, the size of the old modulus, so the refusal
    // cannot be about the size.
    const Template modulus{{CKA_MODULUS, Bytes(128, 0xC1)}};
    EXPECT_EQ(session_.Set(key, modulus), CKR_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(session_.Copy(key, modulus).rv, CKR_ATTRIBUTE_READ_ONLY);
    ExpectAttributes(key, RsaPublicKey());
}

TEST_F(RsaKeys, TheFilesAreTheseBytes) {
    // The attributes stand in the reverse of the order that their records have in the files, so
    // the expected bytes show that the order does not depend on the caller.
    const Template names{
        {CKA_SUBJECT, "S"}, {CKA_END_DATE, "20341231"}, {CKA_START_DATE, "20240101"}, {CKA_ID, "I"}, {CKA_LABEL, "L"}};
    const KeyPair keys = ImportRsaPair(session_, 512, names, names);
    const std::string modulus = RsaKey(512).Text("n");
    const std::string nameRecords =
        "0300 0100 4c  0201 0100 49  1001 0800 3230323430313031  1101 0800 3230333431323331  0101 0100 53";
    // These bytes are a format that lies on tokens already in use and is shared with other
    // processes. A change that makes this test fail makes such files unreadable or different, even
    // if the module still understands itself.
    const std::pair<uint8_t, std::string> files[] = {
        {126, "0200 0600  0300 0100 0200"},
        {1, "0200 4000" + modulus},
        {2, "0200 3700  ff8e 0400 73000000  6601 0400 00000000" + nameRecords},
        {179, "0200 0600  0200 b400 8000"},
        {128, "0200 7b00  ff8e 0400 010f0000  6601 0400 00000000  2001 4000" + modulus + nameRecords},
    };
    // Reads the token behind the module's back, so that an error made alike in writing and reading
    // cannot cancel out.
    for (const auto& [id, bytes] : files) EXPECT_EQ(sim::PeekFile(id), FromHex(bytes)) << "file " << int{id};

    CK_ULONG size = 0;
    Must(C_GetObjectSize(session_, keys.privateKey, &size));
    // The size of a key file is not asked of the token, but estimated.
    const size_t stored = 16 + 16 + 4 + 0x7B;
    // In stored, 4 + 0x7B is the length of file 128 above: its first four bytes and the 123 after
    // them. The first sum is 159 and the rest adds 318, so 477 is expected.
    EXPECT_EQ(size, stored + 64 + 64 + 160 + 14 + 16);
}

TEST_F(RsaKeys, GeneratesAWorkingPairOfEachSize) {
    for (const CK_ULONG bits : {512, 1024, 1536, 2048}) {
        SCOPED_TRACE(bits);
        const Template size{{CKA_MODULUS_BITS, bits}};
        // The template asks for a key that is neither sensitive nor locked in. The checks below
        // expect the opposite, so for a generated key these two wishes are overruled and not
        // refused.
        Must(Generate(size, {{CKA_SENSITIVE, false}, {CKA_EXTRACTABLE, true}}).rv);
        Restart();

        // The pairs of earlier rounds stay on the token, so the search needs the size to find just
        // the newest one.
        const CK_OBJECT_HANDLE pub = FindKey(CKO_PUBLIC_KEY, size);
        const CK_OBJECT_HANDLE priv = FindKey(CKO_PRIVATE_KEY, size);
        // The modulus is read from the public key and then expected of both, which shows that the
        // two belong together.
        const Template origin{{CKA_LOCAL, true},
                              {CKA_KEY_GEN_MECHANISM, CKM_RSA_PKCS_KEY_PAIR_GEN},
                              {CKA_MODULUS, *session_.Get(pub, CKA_MODULUS)}};
        ExpectAttributes(pub, origin);
        // Unlike an imported key, this one was made on the token and has never been outside, so
        // both history flags are true.
        ExpectAttributes(priv, origin.With({{CKA_SENSITIVE, true},
                                            {CKA_ALWAYS_SENSITIVE, true},
                                            {CKA_EXTRACTABLE, false},
                                            {CKA_NEVER_EXTRACTABLE, true}}));
        EXPECT_THAT(*session_.Get(priv, CKA_UL_KEY_GENERATION_DATE),
                    testing::Each(testing::AllOf(testing::Ge('0'), testing::Le('9'))));
        // The attributes could be right on keys that do not match. A signature by one that the
        // other verifies rules that out.
        EXPECT_EQ(session_.Verify(CKM_SHA256_RSA_PKCS, pub, {1}, *session_.Sign(CKM_SHA256_RSA_PKCS, priv, {1})),
                  CKR_OK);
    }
}

TEST_F(RsaKeys, AGeneratedSessionPublicKeyGetsNoFiles) {
    // Only the public half is a session object, since a private key refuses CKA_TOKEN false. The
    // padded exponent must pass here as it does at import.
    const auto [pub, priv] = *Generate({{CKA_TOKEN, false}, {CKA_PUBLIC_EXPONENT, Bytes{0, 1, 0, 1}}});
    EXPECT_EQ(session_.Verify(CKM_RSA_PKCS, pub, {1}, *session_.Sign(CKM_RSA_PKCS, priv, {1})), CKR_OK);
    // With the private key gone, any file still on the token would have to be the public key's.
    Must(C_DestroyObject(session_, priv));
    ExpectNoKeyOnTheToken();
}

TEST_F(RsaKeys, GenerationChecksItsTemplatesBeforeItAsksTheToken) {
    // The first template is for the public key, the second for the private one. Generate adds a
    // size of 512 bits, so a row without a size is refused for its own reason.
    const std::tuple<Template, Template, CK_RV> cases[] = {
        {{{CKA_CLASS, CKO_PRIVATE_KEY}}, {}, CKR_TEMPLATE_INCONSISTENT},
        {{{CKA_KEY_TYPE, CKK_DSTU4145}}, {}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{{CKA_MODULUS, Bytes(64, 1)}}, {}, CKR_ATTRIBUTE_TYPE_INVALID},
        {{{CKA_PRIVATE, true}}, {}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{{CKA_MODULUS_BITS, 768}}, {}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{{CKA_MODULUS_BITS, 4096}}, {}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{{CKA_PUBLIC_EXPONENT, Bytes{3}}}, {}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{}, {{CKA_CLASS, CKO_PUBLIC_KEY}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{}, {{CKA_KEY_TYPE, CKK_DSTU4145}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{}, {{CKA_MODULUS_BITS, 512}}, CKR_ATTRIBUTE_TYPE_INVALID},
        {{}, {{CKA_TOKEN, false}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{}, {{CKA_PRIVATE, false}}, CKR_ATTRIBUTE_VALUE_INVALID},
    };
    int number = 0;
    for (const auto& [pub, priv, refusal] : cases) EXPECT_EQ(Generate(pub, priv).rv, refusal) << "case " << number++;
    // Called directly, because Generate would add the size whose absence is tested.
    EXPECT_EQ(session_.GenerateKeyPair(CKM_RSA_PKCS_KEY_PAIR_GEN, {}, {}).rv, CKR_ATTRIBUTE_VALUE_INVALID);
    // A generation takes its effect on the token, so a bad template has to be refused before this
    // command goes out.
    EXPECT_THAT(TakeCommands(), testing::Not(testing::Contains(kGenerateCommand)));
}

TEST_F(RsaKeys, GenerationRefusesABlobThatIsNotTheKeyAskedFor) {
    const std::string modulus = RsaKey(512).Text("n");
    // The last row is the answer that is accepted. After the bare first one, the others depart
    // from it in one place each, such as 0080 for 0040 or 010003 for 010001. It has to stay last,
    // because the key it leaves would fail the check that opens each round.
    const std::pair<std::string, CK_RV> cases[] = {
        {"00", CKR_GENERAL_ERROR},
        {"0040" + modulus + "0003 0100", CKR_GENERAL_ERROR},
        {"0040" + modulus + "0003 010001 00", CKR_DEVICE_ERROR},  // More than the command can answer.
        {"0080" + modulus + "0003 010001", CKR_GENERAL_ERROR},
        {"0040" + modulus + "0003 010003", CKR_GENERAL_ERROR},
        {"0040" + modulus + "0003 010001", CKR_OK},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // At the start of a round this checks that the refusal of the round before left no files.
        ExpectNoKeyOnTheToken();
        sim::ClearHooks();
        // The hook owns its copy of the bytes. It sees every command and leaves all but the
        // generation untouched.
        sim::AfterApdu(sim::kEveryApdu, [blob = FromHex(text)](sim::Exchange& exchange) {
            if (exchange.command != kGenerateCommand) return;
            // Throws away the token's real answer and starts again from a bare success.
            Bytes& answer = exchange.answer.emplace(sim::StatusAnswer(sim::Status::kOk));
            // Both inserts go in front of the last two bytes, the status word, so the order
            // becomes length, blob, status. The length is two bytes, low byte first, and the fixed
            // 0 is enough because the longest blob here has 72 bytes.
            answer.insert(answer.end() - 2, {static_cast<uint8_t>(blob.size()), 0});
            answer.insert(answer.end() - 2, blob.begin(), blob.end());
        });
        EXPECT_EQ(Generate().rv, expected);
    }
}

}  // namespace
}  // namespace test
