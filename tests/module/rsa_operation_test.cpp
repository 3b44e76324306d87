// Encrypting, signing, recovering and wrapping with RSA keys.
#include "tests/common/known_answers.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/rsa.h"

namespace test {
namespace {

// Runs the RSA mechanisms through the module's PKCS#11 calls and compares the results with stored
// answers or with padded blocks built by hand. The parameterised suite repeats signing and
// encryption for four key sizes, while the other tests use one pair each to pin down padding,
// output buffers, error codes, login needs and size limits. Raw CKM_RSA_X_509 is the probe for the
// padded mechanisms: it shows the block an encryption produced, or feeds in a crafted one. The
// simulated token records its commands, and a test has to empty that record before the step it
// wants to observe.
constexpr uint8_t kRandomCommand = 0xA1;
constexpr uint8_t kSignCommand = 0xA4;

/// The start, then the filler for as long as it takes, then the end.
Bytes Block(size_t theSize, const char* theStart, uint8_t theFiller, const char* theEnd) {
    // With 64, "0001", 0xFF and "00 616263" this gives 2 start bytes, 58 filler bytes and 4 end
    // bytes. The start and the end together must not exceed theSize, or the end overwrites part of
    // the start.
    Bytes block = FromHex(theStart);
    const Bytes end = FromHex(theEnd);
    block.resize(theSize, theFiller);
    // Copies onto the tail and keeps the size, so the end replaces filler instead of lengthening
    // the block.
    std::ranges::copy_backward(end, block.end());
    return block;
}

class RsaOperation : public TokenTest {
protected:
    /// The message of the data file.
    const Bytes message_ = ToBytes("abc");
};

class RsaOfEachSize : public RsaOperation, public testing::WithParamInterface<int> {
protected:
    // In bytes: a 512-bit key has blocks and signatures of 64 bytes.
    const size_t size_ = GetParam() / 8;
    const Record known_ = RsaKey(GetParam());
    // Imported while the fixture is being constructed, so the base class must have session_ open
    // before its own constructor ends.
    const KeyPair keys_ = ImportRsaPair(session_, GetParam());
};

// The parameter becomes the last part of the test name, as in
// Bits/RsaOfEachSize.SignsAsOpenSslDoes/1024.
INSTANTIATE_TEST_SUITE_P(Bits, RsaOfEachSize, testing::Values(512, 1024, 1536, 2048),
                         testing::PrintToStringParamName());

TEST_P(RsaOfEachSize, SignsAsOpenSslDoes) {
    // The block that CKM_RSA_PKCS builds around the message before the private key is applied.
    // Signing it raw must therefore give the same "pkcs" answer as signing the bare message with
    // CKM_RSA_PKCS.
    const Bytes block = Block(size_, "0001", 0xFF, "00 616263");
    const std::tuple<CK_MECHANISM_TYPE, Bytes, const char*> cases[] = {{CKM_RSA_X_509, block, "pkcs"},
                                                                       {CKM_RSA_PKCS, message_, "pkcs"},
                                                                       {CKM_SHA1_RSA_PKCS, message_, "sha1"},
                                                                       {CKM_SHA256_RSA_PKCS, message_, "sha256"}};
    for (const auto& [mechanism, input, field] : cases) {
        SCOPED_TRACE(mechanism);
        const Bytes signature = known_.Hex(field);
        // Drops what earlier steps sent, so that the comparison below sees the commands of this
        // signature alone. It expects exactly one, which means that hashing and padding may not
        // cost a command of their own.
        TakeCommands();
        EXPECT_EQ(*session_.Sign(mechanism, keys_.privateKey, input), signature);
        EXPECT_EQ(TakeCommands(), Bytes{kSignCommand});
        EXPECT_EQ(session_.Verify(mechanism, keys_.publicKey, input, signature), CKR_OK);
        Bytes altered = input;
        // Flips the lowest bit of the last byte, turning "abc" into "abb"; the length stays valid,
        // so the refusal can come from the content alone.
        altered.back() ^= 1;
        EXPECT_EQ(session_.Verify(mechanism, keys_.publicKey, altered, signature), CKR_SIGNATURE_INVALID);

        // The two mechanisms without a hash can give the signed data back. The hashing ones
        // cannot, and go on to the multi-part calls below instead.
        if (mechanism == CKM_RSA_X_509 || mechanism == CKM_RSA_PKCS) {
            EXPECT_EQ(*session_.SignRecover(mechanism, keys_.privateKey, input), signature);
            EXPECT_EQ(*session_.VerifyRecover(mechanism, keys_.publicKey, signature), input);
            continue;
        }
        // One byte per update must end in the same signature as the single call, so the result may
        // not depend on how the input is split.
        Must(C_SignInit(session_, Mechanism(mechanism).Data(), keys_.privateKey));
        for (const uint8_t byte : input) Must(session_.Update(C_SignUpdate, {byte}));
        Bytes inParts = *session_.Finish(C_SignFinal);
        EXPECT_EQ(inParts, signature);
        Must(C_VerifyInit(session_, Mechanism(mechanism).Data(), keys_.publicKey));
        for (const uint8_t byte : input) Must(session_.Update(C_VerifyUpdate, {byte}));
        EXPECT_EQ(C_VerifyFinal(session_, inParts.data(), static_cast<CK_ULONG>(inParts.size())), CKR_OK);
    }
}

TEST_P(RsaOfEachSize, EncryptsAndDecryptsAsOpenSslDoes) {
    // The message as a big-endian number filling the whole block: for 512 bits, 61 zero bytes and
    // then "abc".
    const Bytes number = Block(size_, "", 0, "616263");
    EXPECT_EQ(*session_.Encrypt(CKM_RSA_X_509, keys_.publicKey, number), known_.Hex("raw"));
    // Raw encryption takes input shorter than the modulus and treats it as the same number, so the
    // leading zeros change nothing. Decryption returns the full block, zeros included.
    EXPECT_EQ(*session_.Encrypt(CKM_RSA_X_509, keys_.publicKey, message_), known_.Hex("raw"));
    EXPECT_EQ(*session_.Decrypt(CKM_RSA_X_509, keys_.privateKey, known_.Hex("raw")), number);
    EXPECT_EQ(*session_.Decrypt(CKM_RSA_PKCS, keys_.privateKey, known_.Hex("encrypted")), message_);

    const Bytes encrypted = *session_.Encrypt(CKM_RSA_PKCS, keys_.publicKey, message_);
    // The filler is random, so equal messages must not encrypt alike, and the result can be
    // checked only by opening it again.
    EXPECT_NE(*session_.Encrypt(CKM_RSA_PKCS, keys_.publicKey, message_), encrypted);
    Bytes block = *session_.Decrypt(CKM_RSA_X_509, keys_.privateKey, encrypted);
    // Levels the random filler between the leading 00 02 and the closing 00 "abc" so that the
    // block can be compared. Zero bytes are left as they are: one inside the filler would have
    // ended the padding early, and here it makes the comparison fail.
    std::replace_if(
        block.begin() + 2, block.end() - 4, [](uint8_t byte) { return byte != 0; }, 0x77);
    EXPECT_EQ(block, Block(size_, "0002", 0x77, "00 616263"));
}

TEST_F(RsaOperation, PaddingTakesNoZeroFromTheTokenAndGivesUpOnATokenThatHasNothingElse) {
    const KeyPair keys = ImportRsaPair(session_, 512);
    Bytes random = FromHex("00 77 00 00");
    // The lambda holds random by reference, so assigning to that variable later changes what the
    // token hands out without a new hook.
    sim::AfterApdu(sim::kEveryApdu, [&](sim::Exchange& exchange) {
        if (exchange.command != kRandomCommand) return;
        // The 32 random bytes stand just before the two status bytes that end the answer.
        const auto drawn = exchange.answer->end() - 2 - 32;
        for (int i = 0; i < 32; ++i) drawn[i] = random[i % random.size()];
    });
    // A 64-byte block around three message bytes needs 58 filler bytes. The pattern has one usable
    // byte in four, eight to a draw, so the padding must skip the zeros and draw again until it
    // has enough. All the filler then reads 0x77.
    const Bytes encrypted = *session_.Encrypt(CKM_RSA_PKCS, keys.publicKey, message_);
    EXPECT_EQ(*session_.Decrypt(CKM_RSA_X_509, keys.privateKey, encrypted), Block(64, "0002", 0x77, "00 616263"));

    // Now no draw holds a usable byte. The call must stop with an error; drawing until a non-zero
    // byte turns up would never end.
    random = {0};
    EXPECT_EQ(session_.Encrypt(CKM_RSA_PKCS, keys.publicKey, message_).rv, CKR_FUNCTION_FAILED);
}

TEST_F(RsaOperation, RecoveryTakesOnlyATrueSignatureWhileDecryptionIsLenient) {
    const KeyPair keys = ImportRsaPair(session_, 512);
    // Zero doubles as the mark for a refusal, so a block whose message is empty, such as "0002"
    // closed by "00", is also expected to be refused.
    constexpr size_t kRefused = 0;
    // The start takes its place from the 64 bytes: "0001", eight FF and 00 make 11, which leaves
    // 53 message bytes. Decryption accepts block types 1 and 2 with filler of any length, even
    // none. Recovery wants type 1 with at least eight filler bytes, all of them FF. Both insist on
    // the leading zero and on a zero that ends the filler.
    const struct {
        const char* start;  ///< Bytes of 0x61 fill the block.
        const char* end;
        size_t decrypted;  ///< How many of them come out.
        size_t recovered;
    } cases[] = {
        {"0001 ffffffffffffffff 00", "", 53, 53},
        {"0001 ffffffffffffff 00", "", 54, kRefused},
        {"0001 fffffffffffffffffe 00", "", 52, kRefused},
        {"0001 00", "", 61, kRefused},
        {"0002 ffffffffffffffff 00", "", 53, kRefused},
        {"0002 00", "", 61, kRefused},
        {"0002", "00 61", 1, kRefused},
        {"0002", "00", kRefused, kRefused},
        {"0002", "", kRefused, kRefused},
        {"0000 ffffffffffffffff 00", "", kRefused, kRefused},
        {"0003 ffffffffffffffff 00", "", kRefused, kRefused},
        {"0101 ffffffffffffffff 00", "", kRefused, kRefused},
    };
    // A refusal has no result to compare, so the bytes are looked at after CKR_OK alone.
    const auto expect = [](const Result<Bytes>& actual, size_t size) {
        EXPECT_EQ(actual.rv, size == kRefused ? CKR_DATA_INVALID : CKR_OK);
        if (actual.rv == CKR_OK) {
            EXPECT_EQ(actual.result, Bytes(size, 0x61));
        }
    };
    for (const auto& [start, end, decrypted, recovered] : cases) {
        const Bytes block = Block(64, start, 0x61, end);
        SCOPED_TRACE(ToHex(block));
        // The raw mechanism adds no padding, so the crafted block reaches the padding check of the
        // decryption unchanged. The raw signature below does the same for recovery.
        const Bytes encrypted = *session_.Encrypt(CKM_RSA_X_509, keys.publicKey, block);
        expect(session_.Decrypt(CKM_RSA_PKCS, keys.privateKey, encrypted), decrypted);
        const Bytes signature = *session_.Sign(CKM_RSA_X_509, keys.privateKey, block);
        expect(session_.VerifyRecover(CKM_RSA_PKCS, keys.publicKey, signature), recovered);
    }
}

TEST_F(RsaOperation, AsksForAWholeBlockAndCanBeRepeatedInPlace) {
    const KeyPair keys = ImportRsaPair(session_);
    // C_Decrypt, C_Sign and C_VerifyRecover share one signature, so a single function type serves
    // all three. The matching Init call must come first.
    const auto run = [&](CK_C_Sign function, Bytes buffer) {
        const auto inputLength = static_cast<CK_ULONG>(buffer.size());
        // Input and output share this buffer, so it must hold a whole 128-byte block even when the
        // input is three bytes long. The input length is therefore taken before the resize.
        buffer.resize(128);
        CK_ULONG length = 127;
        // One byte short is refused even where the result has three bytes, because the call asks
        // for the full block size. The refusal must leave both the operation and the shared input
        // intact, or the second call would fail.
        EXPECT_EQ(function(session_, buffer.data(), inputLength, buffer.data(), &length), CKR_BUFFER_TOO_SMALL);
        EXPECT_EQ(length, 128U);
        // Passes the 128 that the refused call stored in length; afterwards length holds the true
        // size of the result.
        Must(function(session_, buffer.data(), inputLength, buffer.data(), &length));
        buffer.resize(length);
        return buffer;
    };
    Must(C_DecryptInit(session_, Mechanism(CKM_RSA_PKCS).Data(), keys.privateKey));
    EXPECT_EQ(run(C_Decrypt, RsaKey(1024).Hex("encrypted")), message_);
    Must(C_SignInit(session_, Mechanism(CKM_SHA256_RSA_PKCS).Data(), keys.privateKey));
    EXPECT_EQ(run(C_Sign, message_), RsaKey(1024).Hex("sha256"));
    Must(C_VerifyRecoverInit(session_, Mechanism(CKM_RSA_PKCS).Data(), keys.publicKey));
    EXPECT_EQ(run(C_VerifyRecover, RsaKey(1024).Hex("pkcs")), message_);
}

TEST_F(RsaOperation, RefusesWhatDoesNotFit) {
    const auto [pub, priv] = ImportRsaPair(session_);
    // Bytes of 0xC1 have the top bit set, so the modulus has exactly the asked number of bits: 504
    // bits make 63 bytes and 2056 make 257.
    const auto ofBits = [&](size_t bits) {
        return *session_.Create(RsaPublicKey().With({{CKA_MODULUS, Bytes(bits / 8, 0xC1)}}));
    };
    // 768 bits lie between the sizes refused as a wrong key type below, and the error then depends
    // on the call: general errors for encryption and the raw mechanism, attribute errors for
    // padded verification and recovery.
    const CK_OBJECT_HANDLE odd = ofBits(768);
    // As long as the 768-bit modulus, and so too short for the 1024-bit key.
    const Bytes signature(96, 1);
    // Padding takes at least 11 bytes, so a 128-byte block holds 117 and refuses 118. In the case
    // with 200 bytes of data the signature is wrong too, and the answer shows that the data length
    // is judged first.
    const std::pair<CK_RV, CK_RV> cases[] = {
        {session_.Encrypt(CKM_RSA_PKCS, pub, Bytes(117, 1)).rv, CKR_OK},
        {session_.Encrypt(CKM_RSA_PKCS, pub, Bytes(118, 1)).rv, CKR_DATA_LEN_RANGE},
        {session_.Sign(CKM_RSA_PKCS, priv, Bytes(118, 1)).rv, CKR_DATA_LEN_RANGE},
        {session_.Verify(CKM_RSA_PKCS, pub, Bytes(200, 1), signature), CKR_DATA_LEN_RANGE},
        {session_.Verify(CKM_RSA_PKCS, pub, message_, signature), CKR_SIGNATURE_INVALID},
        {session_.Sign({CKM_RSA_PKCS, {1}}, priv, message_).rv, CKR_MECHANISM_PARAM_INVALID},
        {session_.Verify({CKM_SHA1_RSA_PKCS, {1}}, pub, message_, signature), CKR_MECHANISM_PARAM_INVALID},
        {session_.Encrypt(CKM_SHA1_RSA_PKCS, pub, message_).rv, CKR_MECHANISM_INVALID},
        {session_.SignRecover(CKM_SHA256_RSA_PKCS, priv, message_).rv, CKR_MECHANISM_INVALID},
        {session_.Encrypt(CKM_RSA_PKCS, *session_.Create(GostKey()), message_).rv, CKR_KEY_TYPE_INCONSISTENT},
        {session_.Encrypt(CKM_RSA_PKCS, ofBits(504), message_).rv, CKR_KEY_TYPE_INCONSISTENT},
        {session_.Encrypt(CKM_RSA_PKCS, ofBits(2056), message_).rv, CKR_KEY_TYPE_INCONSISTENT},
        {session_.Encrypt(CKM_RSA_PKCS, odd, message_).rv, CKR_GENERAL_ERROR},
        {session_.Encrypt(CKM_RSA_X_509, odd, message_).rv, CKR_GENERAL_ERROR},
        {session_.Verify(CKM_RSA_X_509, odd, message_, signature), CKR_GENERAL_ERROR},
        {session_.Verify(CKM_RSA_PKCS, odd, message_, signature), CKR_ATTRIBUTE_VALUE_INVALID},
        {session_.Verify(CKM_SHA256_RSA_PKCS, odd, message_, signature), CKR_ATTRIBUTE_VALUE_INVALID},
        {session_.VerifyRecover(CKM_RSA_PKCS, odd, signature).rv, CKR_ATTRIBUTE_VALUE_INVALID},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;

    // Starting here also shows that the refused signatures above left no operation active. This
    // mechanism signs in one call, so the update is turned away.
    Must(C_SignInit(session_, Mechanism(CKM_RSA_PKCS).Data(), priv));
    EXPECT_EQ(session_.Update(C_SignUpdate, message_), CKR_MECHANISM_INVALID);
}

TEST_F(RsaOperation, VerifiesWithoutALogin) {
    const CK_OBJECT_HANDLE key = *session_.Create(RsaPublicKey());
    // The handle was obtained while logged in and must go on working afterwards, as verification
    // needs nothing private.
    Must(C_Logout(session_));
    EXPECT_EQ(session_.Verify(CKM_SHA256_RSA_PKCS, key, message_, RsaKey(1024).Hex("sha256")), CKR_OK);
}

TEST_F(RsaOperation, EncryptsAndWrapsWithoutALogin) {
    const auto [pub, priv] = ImportRsaPair(session_, 1024, {{CKA_WRAP, true}});
    const Bytes value = ToBytes("thirty-two bytes of a secret key");
    // The secret must not be private, or the session could not use it after the logout, and it
    // must be extractable to be wrapped at all.
    const CK_OBJECT_HANDLE secret = *session_.Create(GostKey(value).With(
        {{CKA_TOKEN, false}, {CKA_PRIVATE, false}, {CKA_SENSITIVE, false}, {CKA_EXTRACTABLE, true}}));
    Must(C_Logout(session_));
    // Forgets the commands of the import and the logout, so that the check below covers just the
    // encryption and the wrapping.
    TakeCommands();
    const Bytes encrypted = *session_.Encrypt(CKM_RSA_PKCS, pub, message_);
    const Bytes wrapped = *session_.Wrap(CKM_RSA_PKCS, pub, secret);
    EXPECT_THAT(TakeCommands(), testing::Not(testing::Contains(kRandomCommand))) << "the token's random needs the user";

    // The private key needs the user again. Decrypting both results proves that they were properly
    // padded without the token's random bytes.
    Must(session_.Login());
    EXPECT_EQ(*session_.Decrypt(CKM_RSA_PKCS, priv, encrypted), message_);
    EXPECT_EQ(*session_.Decrypt(CKM_RSA_PKCS, priv, wrapped), value);
}

TEST_F(RsaOperation, WrapsAGostKeyAsOneBlock) {
    const auto [pub, priv] =
        ImportRsaPair(session_, 1024, {{CKA_WRAP, true}}, {{CKA_UNWRAP, true}, {CKA_EXTRACTABLE, true}});
    const Bytes value = ToBytes("thirty-two bytes of a secret key");
    // Lets CKA_VALUE be read back, which the comparison after unwrapping relies on.
    const Template open{{CKA_SENSITIVE, false}, {CKA_EXTRACTABLE, true}};
    const CK_OBJECT_HANDLE secret = *session_.Create(GostKey(value).With(open));
    // The value is left out because it has to come from the wrapped block.
    const Template unwrapped = GostKey().Without(CKA_VALUE).With(open);

    const Bytes wrapped = *session_.Wrap(CKM_RSA_PKCS, pub, secret);
    // Plain decryption yields the bare 32 bytes, so nothing is wrapped around the key value but
    // the padding.
    EXPECT_EQ(*session_.Decrypt(CKM_RSA_PKCS, priv, wrapped), value);
    ExpectAttributes(*session_.Unwrap(CKM_RSA_PKCS, priv, wrapped, unwrapped), {{CKA_VALUE, value}});

    // This ciphertext opens to a number with leading zeros, which lacks the 00 02 start of a
    // padded block.
    EXPECT_EQ(session_.Unwrap(CKM_RSA_PKCS, priv, RsaKey(1024).Hex("raw"), unwrapped).rv, CKR_DATA_INVALID);
    EXPECT_EQ(session_.Wrap(CKM_RSA_X_509, pub, secret).rv, CKR_WRAPPING_KEY_TYPE_INCONSISTENT);
    EXPECT_EQ(session_.Unwrap(CKM_RSA_X_509, priv, wrapped, unwrapped).rv, CKR_UNWRAPPING_KEY_TYPE_INCONSISTENT);
    // The private key is extractable, so the refusal is due to its type and not to its attributes.
    EXPECT_EQ(session_.Wrap(CKM_RSA_PKCS, pub, priv).rv, CKR_KEY_TYPE_INCONSISTENT);
}

TEST_F(RsaOperation, TheLeastKeySizeDependsOnTheToken) {
    const std::pair<CK_MECHANISM_TYPE, CK_FLAGS> mechanisms[] = {{CKM_RSA_PKCS_KEY_PAIR_GEN, 0x10001},
                                                                 {CKM_RSA_X_509, 0x7B01},
                                                                 {CKM_RSA_PKCS, 0x67B01},
                                                                 {CKM_SHA1_RSA_PKCS, 0x2801},
                                                                 {CKM_SHA256_RSA_PKCS, 0x2801}};
    // Returns the three numbers as one vector, so that a single comparison covers them and a
    // failure prints them all.
    const auto infoOf = [](CK_MECHANISM_TYPE type) {
        CK_MECHANISM_INFO info{};
        Must(C_GetMechanismInfo(0, type, &info));
        return std::vector<CK_ULONG>{info.ulMinKeySize, info.ulMaxKeySize, info.flags};
    };
    for (const auto& [type, flags] : mechanisms) EXPECT_EQ(infoOf(type), (std::vector<CK_ULONG>{512, 2048, flags}));
    for (const auto type : {CKM_SHA_1, CKM_SHA256}) EXPECT_EQ(infoOf(type), (std::vector<CK_ULONG>{0, 0, CKF_DIGEST}));

    // With this hardware the least size rises from 512 to 1024, while the greatest size and the
    // flags stay the same.
    StartWith({.token = {.hardwareMinor = 14}});
    for (const auto& [type, flags] : mechanisms) EXPECT_EQ(infoOf(type), (std::vector<CK_ULONG>{1024, 2048, flags}));
    // The import of a short pair still succeeds; the limit applies when such a key is used or
    // generated.
    const auto [pub, priv] = ImportRsaPair(session_, 512);
    EXPECT_EQ(session_.Sign(CKM_SHA1_RSA_PKCS, priv, message_).rv, CKR_KEY_TYPE_INCONSISTENT);
    EXPECT_EQ(session_.Encrypt(CKM_RSA_X_509, pub, message_).rv, CKR_KEY_TYPE_INCONSISTENT);
    EXPECT_EQ(session_.GenerateKeyPair(CKM_RSA_PKCS_KEY_PAIR_GEN, {{CKA_MODULUS_BITS, 512}}, {}).rv,
              CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.Sign(CKM_RSA_PKCS, *session_.Create(RsaPrivateKey()), message_).rv, CKR_OK);
}

}  // namespace
}  // namespace test
