// How a session runs its operations, whatever the mechanism: one at a time, on clones that it keeps for reuse.
#include <functional>

#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/rsa.h"

namespace test {
namespace {

// Gives each test a key, a counter mode mechanism and a known answer that belong together, so that
// a test can disturb an encryption and then check its result against the record.
class Operation : public TokenTest {
protected:
    // Must stay the first member: counter_ and key_ are built from it, and members are initialised
    // in the order of their declaration.
    const Record known_ = KnownAnswers("cnt").front();
    const Mechanism counter_{CKM_GOST28147_CNT, known_.Hex("iv")};
    const CK_OBJECT_HANDLE key_ = *session_.Create(GostKey(known_.Hex("key"), known_.Number("sbox")));
};

TEST_F(Operation, AReusedMechanismKeepsNothingOfAnEarlierOperation) {
    const Bytes data(16, 1);
    // Six mechanisms are one more than a session keeps.
    const auto useSix = [&] {
        // Counts as the sixth mechanism, but only its return code is checked. A generated key
        // differs each time, so it could not take part in the comparison.
        Must(session_.GenerateKey(CKM_GOST28147_KEY_GEN, {{CKA_TOKEN, false}}).rv);
        // A braced list is evaluated from left to right, so both runs use the mechanisms in the
        // same order.
        return std::vector{*session_.Encrypt(CKM_GOST28147_ECB, key_, data),
                           *session_.Encrypt(CKM_GOST28147_CNT, key_, data),
                           *session_.Encrypt(CKM_GOST28147_CFB, key_, data),
                           *session_.Sign(CKM_GOST28147_MAC, key_, data), *session_.Digest(CKM_GOST34311, data)};
    };
    const std::vector<Bytes> fresh = useSix();

    // These end in the middle of a block, or under another IV.
    Must(C_SignInit(session_, Mechanism(CKM_GOST28147_MAC).Data(), key_));
    // Three bytes are less than one 8-byte block, so the MAC still holds a partial block when
    // C_SignFinal refuses it.
    Must(session_.Update(C_SignUpdate, Bytes(3)));
    EXPECT_EQ(session_.Finish(C_SignFinal).rv, CKR_DATA_LEN_RANGE);
    // Uses 3 bytes of an 8-byte block of key stream. If the other 5 were kept, the next counter
    // mode encryption would start with them and differ from the fresh result.
    Must(session_.Encrypt(counter_, key_, Bytes(3)).rv);
    Must(session_.Decrypt({CKM_GOST28147_CFB, Bytes(8, 1)}, key_, Bytes(3)).rv);
    EXPECT_EQ(useSix(), fresh);
}

TEST_F(Operation, GoesOnUnharmedBesideOtherSessionsAndKeyCalls) {
    // The encryption stays open through everything up to the last line, which finishes it in one
    // call.
    Must(C_EncryptInit(session_, counter_.Data(), key_));
    const Session other = *Session::Open();
    // The same mechanism and key in another session, stopped within a block, must not move the
    // counter of the first.
    Must(other.Encrypt(CKM_GOST28147_CNT, key_, Bytes(5)).rv);
    // Replaces the key's value with zeros while the encryption is open. The known cipher text at
    // the end shows that the operation goes on with the value it was started with.
    Must(other.Set(key_, {{CKA_VALUE, Bytes(32)}}));
    // Extractable, because the wrapping on the next line is refused for a key that may not leave
    // the token.
    const CK_OBJECT_HANDLE generated = *session_.GenerateKey(CKM_GOST28147_KEY_GEN, {{CKA_EXTRACTABLE, true}});
    Must(session_.Wrap(CKM_GOST28147_WRAP, key_, generated).rv);
    EXPECT_EQ(*session_.Transform(C_Encrypt, known_.Hex("plain")), known_.Hex("cipher"));
}

TEST_F(Operation, NoSecondOneStartsSoNoDualFunctionRuns) {
    // A dual function needs two active operations. First there is none, and below there is only
    // one, since each second Init is refused; the answer is the same both times.
    for (const auto dual : {C_DigestEncryptUpdate, C_DecryptDigestUpdate, C_SignEncryptUpdate, C_DecryptVerifyUpdate})
        EXPECT_EQ(session_.Transform(dual, Bytes(8)).rv, CKR_OPERATION_NOT_INITIALIZED);

    Must(C_EncryptInit(session_, counter_.Data(), key_));
    EXPECT_EQ(C_DigestInit(session_, Mechanism(CKM_GOST34311).Data()), CKR_OPERATION_ACTIVE);
    EXPECT_EQ(C_SignInit(session_, Mechanism(CKM_GOST28147_MAC).Data(), key_), CKR_OPERATION_ACTIVE);
    EXPECT_EQ(C_DecryptInit(session_, Mechanism(CKM_GOST28147_CNT).Data(), key_), CKR_OPERATION_ACTIVE);
    EXPECT_EQ(session_.Transform(C_DigestEncryptUpdate, Bytes(8)).rv, CKR_OPERATION_NOT_INITIALIZED);

    // The dual call has made the encryption a multi-part one, and has fed it nothing.
    EXPECT_EQ(session_.Transform(C_Encrypt, Bytes(8)).rv, CKR_OPERATION_ACTIVE);
    // The output is joined from update and final, so the comparison holds however the mechanism
    // splits it between them.
    const std::string blocks = ToHex(*session_.Transform(C_EncryptUpdate, known_.Hex("plain")));
    EXPECT_EQ(blocks + ToHex(*session_.Finish(C_EncryptFinal)), ToHex(known_.Hex("cipher")));
}

TEST_F(Operation, ItsStateCanBeNeitherSavedNorRestored) {
    Bytes state(8);
    // With no operation open, saving reports that; once one is open, it reports that the state
    // cannot be saved. Restoring gives the same refusal in both cases.
    EXPECT_EQ(session_.Finish(C_GetOperationState).rv, CKR_OPERATION_NOT_INITIALIZED);
    EXPECT_EQ(C_SetOperationState(session_, state.data(), 8, key_, CK_INVALID_HANDLE), CKR_STATE_UNSAVEABLE);

    Must(C_EncryptInit(session_, counter_.Data(), key_));
    EXPECT_EQ(session_.Finish(C_GetOperationState).rv, CKR_STATE_UNSAVEABLE);
    EXPECT_EQ(C_SetOperationState(session_, state.data(), 8, key_, CK_INVALID_HANDLE), CKR_STATE_UNSAVEABLE);
    // The encryption still gives the known answer, so the refused calls have not touched it.
    EXPECT_EQ(*session_.Transform(C_Encrypt, known_.Hex("plain")), known_.Hex("cipher"));
}

// A refusal before the call has started its work leaves the operation as it was; one that meets the work ends it.
TEST_F(Operation, EndsAtARefusalOfItsInputOnlyOnceTheCallHasStartedOnIt) {
    const Bytes data(16, 1);
    // The right MAC for data, so that a C_Verify which outlives the refusal can succeed on the
    // second try.
    const Bytes mac = *session_.Sign(CKM_GOST28147_MAC, key_, data);
    using Init = std::function<CK_RV(const Session&)>;
    using Call = std::function<CK_RV(const Session&, Bytes)>;
    const KeyPair rsa = ImportRsaPair(session_);
    const auto keyInit = [](auto theInit, CK_MECHANISM_TYPE theType, CK_OBJECT_HANDLE theKey) -> Init {
        // Captures by value, because the returned function is called long after the parameters of
        // keyInit are gone. The Mechanism lives until theInit returns.
        return [=](const Session& s) { return theInit(s, Mechanism(theType).Data(), theKey); };
    };
    const auto digestInit = [](CK_MECHANISM_TYPE theType) -> Init {
        return [=](const Session& s) { return C_DigestInit(s, Mechanism(theType).Data()); };
    };
    // The one-shot and update calls for encrypting, decrypting, signing and digesting share the
    // signature of C_Encrypt, so one wrapper serves them all.
    const auto transform = [](CK_C_Encrypt theCall) -> Call {
        return [=](const Session& s, Bytes in) { return s.Transform(theCall, std::move(in)).rv; };
    };
    const auto update = [](CK_C_SignUpdate theCall) -> Call {
        return [=](const Session& s, Bytes in) { return s.Update(theCall, std::move(in)); };
    };
    const Call verify = [&](const Session& s, Bytes in) {
        // A copy, since C_Verify takes a pointer to non-const bytes and the captured mac is const.
        Bytes signature = mac;
        in.reserve(1);  // empty input, not a null pointer
        return C_Verify(s, in.data(), in.size(), signature.data(), signature.size());
    };
    const Init encrypt = keyInit(C_EncryptInit, CKM_GOST28147_CNT, key_);
    const Init decrypt = keyInit(C_DecryptInit, CKM_GOST28147_CNT, key_);
    const Init sign = keyInit(C_SignInit, CKM_GOST28147_MAC, key_);
    const Init verifyInit = keyInit(C_VerifyInit, CKM_GOST28147_MAC, key_);
    constexpr bool kEnds = true;
    constexpr bool kStays = false;
    // Each case starts an operation with init, passes the refused input to use, and names the
    // expected error and whether the operation ends with it.
    const struct {
        const char* call;
        Init init;
        Call use;
        Bytes refused;
        CK_RV refusal;
        bool ends;
    } cases[] = {
        {"C_Encrypt", encrypt, transform(C_Encrypt), {}, CKR_DATA_LEN_RANGE, kStays},
        {"C_EncryptUpdate", encrypt, transform(C_EncryptUpdate), {}, CKR_DATA_LEN_RANGE, kStays},
        {"C_Decrypt", decrypt, transform(C_Decrypt), {}, CKR_ENCRYPTED_DATA_LEN_RANGE, kStays},
        {"C_DecryptUpdate", decrypt, transform(C_DecryptUpdate), {}, CKR_ENCRYPTED_DATA_LEN_RANGE, kStays},
        {"C_Sign", sign, transform(C_Sign), {}, CKR_DATA_LEN_RANGE, kStays},
        {"C_Verify", verifyInit, verify, {}, CKR_DATA_LEN_RANGE, kStays},
        {"C_SignRecover",
         keyInit(C_SignRecoverInit, CKM_RSA_PKCS, rsa.privateKey),
         transform(C_SignRecover),
         {},
         CKR_DATA_LEN_RANGE,
         kStays},
        {"C_SignUpdate", sign, update(C_SignUpdate), {}, CKR_DATA_LEN_RANGE, kEnds},
        {"C_VerifyUpdate", verifyInit, update(C_VerifyUpdate), {}, CKR_DATA_LEN_RANGE, kEnds},
        {"C_DigestUpdate", digestInit(CKM_SHA256), update(C_DigestUpdate), {}, CKR_DATA_LEN_RANGE, kEnds},
        {"C_Digest, SHA-1", digestInit(CKM_SHA_1), transform(C_Digest), {}, CKR_DATA_LEN_RANGE, kEnds},
        {"C_Digest, SHA-256", digestInit(CKM_SHA256), transform(C_Digest), {}, CKR_DATA_LEN_RANGE, kEnds},
        {"C_Digest, GOST", digestInit(CKM_GOST34311), transform(C_Digest), {}, CKR_DATA_LEN_RANGE, kEnds},
        // What the mechanism refuses, it refuses at work.
        {"C_Encrypt, ECB", keyInit(C_EncryptInit, CKM_GOST28147_ECB, key_), transform(C_Encrypt), Bytes(12),
         CKR_DATA_LEN_RANGE, kEnds},
        {"C_Verify, wrong MAC", verifyInit, verify, Bytes(16, 2), CKR_SIGNATURE_INVALID, kEnds},
    };
    for (const auto& [call, init, use, refused, refusal, ends] : cases) {
        // A session of its own for each case, because an update that succeeds leaves its operation
        // open and would block the next Init.
        const Session session = *Session::Open();
        Must(init(session));
        EXPECT_EQ(use(session, refused), refusal) << call;
        // The second call, with good data and no new Init, tells whether the operation survived.
        // After an empty C_Encrypt it returns CKR_OK; after an empty C_Digest it returns
        // CKR_OPERATION_NOT_INITIALIZED.
        EXPECT_EQ(use(session, data), ends ? CKR_OPERATION_NOT_INITIALIZED : CKR_OK) << call;
        Must(C_CloseSession(session));
    }
}

TEST_F(Operation, EveryMechanismRefusesALengthBesideANullParameter) {
    // Both pairs and the secret key get the attributes that wrapping, unwrapping and derivation
    // call for, so the mechanism's parameter is the only thing left to refuse.
    const KeyPair rsa = ImportRsaPair(session_, 1024, {{CKA_WRAP, true}}, {{CKA_UNWRAP, true}});
    const KeyPair dstu = *GenerateDstuPair(session_, 257, {}, {{CKA_DERIVE, true}});
    const CK_OBJECT_HANDLE extractable = *session_.Create(GostKey().With({{CKA_EXTRACTABLE, true}}));
    // GOST mechanisms take one secret key, and the key agreement and signatures a DSTU 4145 pair.
    const auto keysOf = [&](CK_MECHANISM_TYPE theType) {
        // Clears the low four bits, so that 0x80420013, for example, falls into family 0x80420010.
        // That family gets key_ as both halves of a pair, which lets all uses take a KeyPair.
        // Whatever matches no family gets the RSA pair, and uses without a key ignore it.
        const CK_MECHANISM_TYPE family = theType & ~CK_MECHANISM_TYPE{0xF};
        if (family == 0x80420010) return KeyPair{key_, key_};
        return family == 0x80420030 || family == 0x80420040 ? dstu : rsa;
    };
    // One template for both kinds of key pair: the modulus size is for RSA and the curve for DSTU
    // 4145.
    const Template pairSize{{CKA_MODULUS_BITS, 1024}, {CKA_EC_PARAMS, DstuParams()}};
    const Template made{{CKA_TOKEN, false}};
    Bytes wrapped(44);
    CK_OBJECT_HANDLE handle = 0;
    CK_ULONG length = 0;
    using Use = std::function<CK_RV(CK_MECHANISM*, const KeyPair&)>;
    // Maps each mechanism flag to a call that the flag allows. A new kind of use needs an entry
    // here, or the mechanisms that offer it are not tried with it.
    const std::pair<CK_FLAGS, Use> uses[] = {
        {CKF_ENCRYPT, [&](auto* m, const KeyPair& k) { return C_EncryptInit(session_, m, k.publicKey); }},
        {CKF_DECRYPT, [&](auto* m, const KeyPair& k) { return C_DecryptInit(session_, m, k.privateKey); }},
        {CKF_SIGN, [&](auto* m, const KeyPair& k) { return C_SignInit(session_, m, k.privateKey); }},
        {CKF_VERIFY, [&](auto* m, const KeyPair& k) { return C_VerifyInit(session_, m, k.publicKey); }},
        {CKF_SIGN_RECOVER, [&](auto* m, const KeyPair& k) { return C_SignRecoverInit(session_, m, k.privateKey); }},
        {CKF_VERIFY_RECOVER, [&](auto* m, const KeyPair& k) { return C_VerifyRecoverInit(session_, m, k.publicKey); }},
        {CKF_DIGEST, [&](auto* m, const KeyPair&) { return C_DigestInit(session_, m); }},
        {CKF_GENERATE,
         [&](auto* m, const KeyPair&) { return C_GenerateKey(session_, m, made.Data(), made.Count(), &handle); }},
        {CKF_GENERATE_KEY_PAIR,
         [&](auto* m, const KeyPair&) {
             // Both handles go to the same variable, as no key should be made and nothing reads
             // it.
             return C_GenerateKeyPair(session_, m, pairSize.Data(), pairSize.Count(), made.Data(), made.Count(),
                                      &handle, &handle);
         }},
        {CKF_WRAP,
         [&](auto* m, const KeyPair& k) { return C_WrapKey(session_, m, k.publicKey, extractable, nullptr, &length); }},
        {CKF_UNWRAP,
         [&](auto* m, const KeyPair& k) {
             return C_UnwrapKey(session_, m, k.privateKey, wrapped.data(), wrapped.size(), made.Data(), made.Count(),
                                &handle);
         }},
        {CKF_DERIVE,
         [&](auto* m, const KeyPair& k) {
             return C_DeriveKey(session_, m, k.privateKey, made.Data(), made.Count(), &handle);
         }},
    };

    CK_ULONG count = 0;
    // The first call only asks for the number of mechanisms, which sizes the vector that the
    // second one fills.
    Must(C_GetMechanismList(0, nullptr, &count));
    std::vector<CK_MECHANISM_TYPE> types(count);
    Must(C_GetMechanismList(0, types.data(), &count));
    for (const CK_MECHANISM_TYPE type : types) {
        CK_MECHANISM_INFO info{};
        Must(C_GetMechanismInfo(0, type, &info));
        int tried = 0;
        for (const auto& [flag, use] : uses) {
            if ((info.flags & flag) == 0) continue;
            // Taken for no parameter, this length would give the counter mode and CFB an IV of zeros.
            CK_MECHANISM lost{type, nullptr, 8};
            // The call is expected to fail while starting, so no operation stays active on
            // session_ to disturb the next use.
            EXPECT_EQ(use(&lost, keysOf(type)), CKR_MECHANISM_PARAM_INVALID) << std::hex << type << " for " << flag;
            ++tried;
        }
        // A mechanism whose flags match no entry in uses would otherwise pass without having been
        // tried.
        EXPECT_GT(tried, 0) << std::hex << type;
    }
}

}  // namespace
}  // namespace test
