// How a session runs its operations, whatever the mechanism: one at a time, on clones that it keeps for reuse.
#include <functional>

#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/rsa.h"

namespace test {
namespace {

class Operation : public TokenTest {
protected:
    const Record known_ = KnownAnswers("cnt").front();
    const Mechanism counter_{CKM_GOST28147_CNT, known_.Hex("iv")};
    const CK_OBJECT_HANDLE key_ = *session_.Create(GostKey(known_.Hex("key"), known_.Number("sbox")));
};

TEST_F(Operation, AReusedMechanismKeepsNothingOfAnEarlierOperation) {
    const Bytes data(16, 1);
    // Six mechanisms are one more than a session keeps.
    const auto useSix = [&] {
        Must(session_.GenerateKey(CKM_GOST28147_KEY_GEN, {{CKA_TOKEN, false}}).rv);
        return std::vector{*session_.Encrypt(CKM_GOST28147_ECB, key_, data),
                           *session_.Encrypt(CKM_GOST28147_CNT, key_, data),
                           *session_.Encrypt(CKM_GOST28147_CFB, key_, data),
                           *session_.Sign(CKM_GOST28147_MAC, key_, data), *session_.Digest(CKM_GOST34311, data)};
    };
    const std::vector<Bytes> fresh = useSix();

    // These end in the middle of a block, or under another IV.
    Must(C_SignInit(session_, Mechanism(CKM_GOST28147_MAC).Data(), key_));
    Must(session_.Update(C_SignUpdate, Bytes(3)));
    EXPECT_EQ(session_.Finish(C_SignFinal).rv, CKR_DATA_LEN_RANGE);
    Must(session_.Encrypt(counter_, key_, Bytes(3)).rv);
    Must(session_.Decrypt({CKM_GOST28147_CFB, Bytes(8, 1)}, key_, Bytes(3)).rv);
    EXPECT_EQ(useSix(), fresh);
}

TEST_F(Operation, GoesOnUnharmedBesideOtherSessionsAndKeyCalls) {
    Must(C_EncryptInit(session_, counter_.Data(), key_));
    const Session other = *Session::Open();
    Must(other.Encrypt(CKM_GOST28147_CNT, key_, Bytes(5)).rv);
    Must(other.Set(key_, {{CKA_VALUE, Bytes(32)}}));
    const CK_OBJECT_HANDLE generated = *session_.GenerateKey(CKM_GOST28147_KEY_GEN, {{CKA_EXTRACTABLE, true}});
    Must(session_.Wrap(CKM_GOST28147_WRAP, key_, generated).rv);
    EXPECT_EQ(*session_.Transform(C_Encrypt, known_.Hex("plain")), known_.Hex("cipher"));
}

TEST_F(Operation, NoSecondOneStartsSoNoDualFunctionRuns) {
    for (const auto dual : {C_DigestEncryptUpdate, C_DecryptDigestUpdate, C_SignEncryptUpdate, C_DecryptVerifyUpdate})
        EXPECT_EQ(session_.Transform(dual, Bytes(8)).rv, CKR_OPERATION_NOT_INITIALIZED);

    Must(C_EncryptInit(session_, counter_.Data(), key_));
    EXPECT_EQ(C_DigestInit(session_, Mechanism(CKM_GOST34311).Data()), CKR_OPERATION_ACTIVE);
    EXPECT_EQ(C_SignInit(session_, Mechanism(CKM_GOST28147_MAC).Data(), key_), CKR_OPERATION_ACTIVE);
    EXPECT_EQ(C_DecryptInit(session_, Mechanism(CKM_GOST28147_CNT).Data(), key_), CKR_OPERATION_ACTIVE);
    EXPECT_EQ(session_.Transform(C_DigestEncryptUpdate, Bytes(8)).rv, CKR_OPERATION_NOT_INITIALIZED);

    // The dual call has made the encryption a multi-part one, and has fed it nothing.
    EXPECT_EQ(session_.Transform(C_Encrypt, Bytes(8)).rv, CKR_OPERATION_ACTIVE);
    const std::string blocks = ToHex(*session_.Transform(C_EncryptUpdate, known_.Hex("plain")));
    EXPECT_EQ(blocks + ToHex(*session_.Finish(C_EncryptFinal)), ToHex(known_.Hex("cipher")));
}

TEST_F(Operation, ItsStateCanBeNeitherSavedNorRestored) {
    Bytes state(8);
    EXPECT_EQ(session_.Finish(C_GetOperationState).rv, CKR_OPERATION_NOT_INITIALIZED);
    EXPECT_EQ(C_SetOperationState(session_, state.data(), 8, key_, CK_INVALID_HANDLE), CKR_STATE_UNSAVEABLE);

    Must(C_EncryptInit(session_, counter_.Data(), key_));
    EXPECT_EQ(session_.Finish(C_GetOperationState).rv, CKR_STATE_UNSAVEABLE);
    EXPECT_EQ(C_SetOperationState(session_, state.data(), 8, key_, CK_INVALID_HANDLE), CKR_STATE_UNSAVEABLE);
    EXPECT_EQ(*session_.Transform(C_Encrypt, known_.Hex("plain")), known_.Hex("cipher"));
}

TEST_F(Operation, EveryMechanismRefusesALengthBesideANullParameter) {
    const KeyPair rsa = ImportRsaPair(session_, 1024, {{CKA_WRAP, true}}, {{CKA_UNWRAP, true}});
    const KeyPair dstu = *GenerateDstuPair(session_, 257, {}, {{CKA_DERIVE, true}});
    const CK_OBJECT_HANDLE extractable = *session_.Create(GostKey().With({{CKA_EXTRACTABLE, true}}));
    // GOST mechanisms take one secret key, and the key agreement and signatures a DSTU 4145 pair.
    const auto keysOf = [&](CK_MECHANISM_TYPE theType) {
        const CK_MECHANISM_TYPE family = theType & ~CK_MECHANISM_TYPE{0xF};
        if (family == 0x80420010) return KeyPair{key_, key_};
        return family == 0x80420030 || family == 0x80420040 ? dstu : rsa;
    };
    const Template pairSize{{CKA_MODULUS_BITS, 1024}, {CKA_EC_PARAMS, DstuParams()}};
    const Template made{{CKA_TOKEN, false}};
    Bytes wrapped(44);
    CK_OBJECT_HANDLE handle = 0;
    CK_ULONG length = 0;
    using Use = std::function<CK_RV(CK_MECHANISM*, const KeyPair&)>;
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
            EXPECT_EQ(use(&lost, keysOf(type)), CKR_MECHANISM_PARAM_INVALID) << std::hex << type << " for " << flag;
            ++tried;
        }
        EXPECT_GT(tried, 0) << std::hex << type;
    }
}

}  // namespace
}  // namespace test
