// DSTU 4145 signatures, and with them the rules of a session's operations.
#include <set>
#include <thread>

#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"

namespace test {
namespace {

// Drives signing and verification through the PKCS #11 C interface and checks the return code of
// each step, of the refusals as much as of the successes. The fixture supplies an open session and
// a message; a test generates or imports a key pair, begins an operation with SignInit or
// VerifyInit, and then either finishes it in one call or feeds it parts and finishes it. A session
// has one such operation at a time, so what an earlier call left behind decides what the next one
// returns. The last tests bring in a second session, a second thread or a restored token image to
// disturb an operation that is under way.
constexpr CK_MECHANISM_TYPE kPlain = CKM_DSTU4145;
// Takes the message itself, whereas kPlain takes a finished hash. The two meet in one signature:
// what kHashing signs over the data, kPlain verifies over the digest of that data.
constexpr CK_MECHANISM_TYPE kHashing = CKM_DSTU4145_WITH_GOST34311;

// The helpers return the raw CK_RV or a Result, so that a test can compare a refusal as easily as
// a success. They work on the fixture's own session_; a test that needs a second session opens it
// itself.
class DstuSignature : public TokenTest {
protected:
    // The attributes passed in go to the private key only, for instance CKA_SIGN set to false. The
    // curve stays at degree 163, hence the signatures of 42 bytes in the tests below.
    KeyPair Generate(const Template& thePrivate = {}) const { return *GenerateDstuPair(session_, 163, {}, thePrivate); }
    CK_RV SignInit(CK_OBJECT_HANDLE theKey, const Mechanism& theMechanism = kHashing) const {
        return C_SignInit(session_, theMechanism.Data(), theKey);
    }
    CK_RV VerifyInit(CK_OBJECT_HANDLE theKey, const Mechanism& theMechanism = kHashing) const {
        return C_VerifyInit(session_, theMechanism.Data(), theKey);
    }
    // Starts nothing: without an earlier SignInit the result is CKR_OPERATION_NOT_INITIALIZED,
    // which several tests use to show that an operation has ended.
    Result<Bytes> Sign() const { return session_.Transform(C_Sign, message_); }
    /// The message and the signature, each in one piece.
    CK_RV Verify(const KeyPair& thePair, const Bytes& theSignature) const {
        return session_.Verify(kHashing, thePair.publicKey, message_, theSignature);
    }

    // 51 characters against a hash block of 32 bytes, so the hash has to carry its state from one
    // block to the next.
    Bytes message_ = ToBytes("a message that is longer than one block of the hash");
};

TEST_F(DstuSignature, MechanismsDescribeThemselves) {
    // The types are written as numbers, so a wrong value of a CKM_ constant cannot hide here.
    const std::pair<CK_MECHANISM_TYPE, CK_FLAGS> mechanisms[] = {
        {0x80420031, 0x2E02801}, {0x80420032, 0x2E02801}, {0x80420042, 0x2E10001}};
    for (const auto& [type, flags] : mechanisms) {
        CK_MECHANISM_INFO info{};
        Must(C_GetMechanismInfo(0, type, &info));
        EXPECT_EQ(BytesOf(info), BytesOf(CK_MECHANISM_INFO{163, 509, flags}));
    }
}

TEST_F(DstuSignature, ImportedKeysMatchTheKnownAnswers) {
    for (const Record& known : KnownAnswers("sign")) {
        SCOPED_TRACE(known.name);
        const int degree = known.Number("m");
        const CK_OBJECT_HANDLE publicKey = *session_.Create(DstuPublicKey(degree, known.Hex("public-point")));
        const CK_OBJECT_HANDLE privateKey = *session_.Create(DstuPrivateKey(degree, known.Hex("private-key")));
        // Not const, because one bit of it is flipped below for the negative check.
        Bytes hash = known.Hex("hash");
        EXPECT_EQ(session_.Verify(kPlain, publicKey, hash, known.Hex("signature")), CKR_OK);
        // A DSTU 4145 signature contains a fresh random number, so the new one is verified and not
        // compared with the known one.
        EXPECT_EQ(session_.Verify(kPlain, publicKey, hash, *session_.Sign(kPlain, privateKey, hash)), CKR_OK);
        hash[0] ^= 1;
        EXPECT_EQ(session_.Verify(kPlain, publicKey, hash, known.Hex("signature")), CKR_SIGNATURE_INVALID);
    }
}

TEST_F(DstuSignature, GeneratedKeysSignInOnePartAndMany) {
    const Bytes head(message_.begin(), message_.begin() + 5);
    const Bytes tail(message_.begin() + 5, message_.end());
    // A signature is two halves of equal size: degree 163 needs 21 bytes a half, which makes 42,
    // and 431 needs 54, which makes 108. The size does not follow from the degree alone: 257 bits
    // would round up to 33 bytes, yet the halves have 32.
    const std::pair<int, size_t> curves[] = {{163, 42}, {191, 48}, {257, 64}, {431, 108}};
    for (const auto& [degree, size] : curves) {
        SCOPED_TRACE(degree);
        Must(GenerateDstuPair(session_, degree).rv);
        // The pair is looked up again afterwards, so the signatures come from keys found on the
        // token and not from the handles that generation returned. Each curve occurs once in the
        // loop, so curve and class single out one key.
        Restart();
        const Template curve{{CKA_EC_PARAMS, DstuParams(degree)}};
        const KeyPair pair{session_.FindOne(curve.With({{CKA_CLASS, CKO_PUBLIC_KEY}})),
                           session_.FindOne(curve.With({{CKA_CLASS, CKO_PRIVATE_KEY}}))};

        Must(SignInit(pair.privateKey));
        Must(session_.Update(C_SignUpdate, head));
        CK_ULONG length = 0;
        // A null buffer only asks for the length. The hash must not be closed by that, since the
        // tail is still to come and the final signature has to cover head and tail.
        Must(C_SignFinal(session_, nullptr, &length));
        EXPECT_EQ(length, size);
        Must(session_.Update(C_SignUpdate, tail));
        EXPECT_EQ(Verify(pair, *session_.Finish(C_SignFinal)), CKR_OK);

        const Bytes signature = *session_.Sign(kHashing, pair.privateKey, message_);
        EXPECT_EQ(signature.size(), size);
        // The signature made in one call is verified in two parts, the reverse of the check above.
        Must(VerifyInit(pair.publicKey));
        Must(session_.Update(C_VerifyUpdate, head));
        Must(session_.Update(C_VerifyUpdate, tail));
        EXPECT_EQ(session_.Update(C_VerifyFinal, signature), CKR_OK);
        EXPECT_EQ(session_.Verify(kHashing, pair.publicKey, head, signature), CKR_SIGNATURE_INVALID);
    }
}

TEST_F(DstuSignature, TheHashUsesTheSBoxOfTheKey) {
    std::set<int> sboxes;
    for (const Record& known : KnownAnswers("hash")) {
        // The signing mechanism accepts no parameter and so no start vector, and it refuses an
        // empty message. Only records with 32 zero bytes and some data can be reproduced through
        // it.
        if (known.Hex("start-vector") != Bytes(32) || known.Hex("data").empty()) continue;
        // One record for each S-box is enough; insert reports false in second for a box already
        // seen.
        if (!sboxes.insert(known.Number("sbox")).second) continue;
        SCOPED_TRACE(known.name);
        const KeyPair pair =
            *GenerateDstuPair(session_, 163, {{CKA_EC_PARAMS, DstuParams(163, SBox(known.Number("sbox")))}});
        const Bytes signature = *session_.Sign(kHashing, pair.privateKey, known.Hex("data"));
        // This check finds a wrong S-box. The next one alone would not, because signing and
        // verifying with the same wrong box would still agree.
        EXPECT_EQ(session_.Verify(kPlain, pair.publicKey, known.Hex("digest"), signature), CKR_OK);
        EXPECT_EQ(session_.Verify(kHashing, pair.publicKey, known.Hex("data"), signature), CKR_OK);
    }
    // With a single box, a module that ignored the key's parameters could pass.
    EXPECT_GT(sboxes.size(), 1U);
}

TEST_F(DstuSignature, ASignatureMayBePaddedWithZeros) {
    const KeyPair pair = Generate();
    const Bytes signature = *session_.Sign(kHashing, pair.privateKey, message_);
    // Each half of 21 bytes goes to the front of a slot of 22, which leaves a zero at offsets 21
    // and 43.
    Bytes padded(44);
    std::copy_n(signature.begin(), 21, padded.begin());
    std::copy_n(signature.begin() + 21, 21, padded.begin() + 22);
    EXPECT_EQ(Verify(pair, padded), CKR_OK);
    // A padding byte that is not zero changes the number in the second half, so the signature is
    // wrong but its length is still acceptable.
    padded.back() = 1;
    EXPECT_EQ(Verify(pair, padded), CKR_SIGNATURE_INVALID);
    // 43 bytes cannot be split into two equal halves, so the length itself is refused.
    padded.pop_back();
    EXPECT_EQ(Verify(pair, padded), CKR_SIGNATURE_LEN_RANGE);
}

TEST_F(DstuSignature, AnUnfitKeyOrMechanismStartsNothing) {
    const KeyPair pair = Generate();
    EXPECT_EQ(SignInit(pair.publicKey), CKR_KEY_TYPE_INCONSISTENT);
    EXPECT_EQ(VerifyInit(pair.privateKey), CKR_KEY_TYPE_INCONSISTENT);
    EXPECT_EQ(SignInit(pair.privateKey, CKM_DSTU4145_KEY_PAIR_GEN), CKR_KEY_TYPE_INCONSISTENT);
    EXPECT_EQ(SignInit(pair.privateKey, CKM_DSTUDH_DERIVE), CKR_MECHANISM_INVALID);
    EXPECT_EQ(SignInit(pair.privateKey, {kPlain, {1}}), CKR_MECHANISM_PARAM_INVALID);
    EXPECT_EQ(VerifyInit(pair.publicKey, {kHashing, {1}}), CKR_MECHANISM_PARAM_INVALID);
    EXPECT_EQ(SignInit(Generate({{CKA_SIGN, false}}).privateKey), CKR_KEY_FUNCTION_NOT_PERMITTED);

    // Without an S-box there is nothing to hash with, so kHashing is refused, while kPlain gets a
    // finished hash and still signs.
    const KeyPair withoutSBox = *GenerateDstuPair(session_, 163, {{CKA_EC_PARAMS, DstuParams(163, {})}});
    EXPECT_EQ(SignInit(withoutSBox.privateKey), CKR_MECHANISM_PARAM_INVALID);
    EXPECT_EQ(session_.Sign(kPlain, withoutSBox.privateKey, Bytes(32, 1)).rv, CKR_OK);

    // Setting the parameters succeeds although they name no curve; the refusal comes when the key
    // is used.
    Must(session_.Set(pair.publicKey, {{CKA_EC_PARAMS, "no curve"}}));
    EXPECT_EQ(VerifyInit(pair.publicKey), CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.Verify(kPlain, pair.publicKey, Bytes(32, 1), Bytes(42, 1)), CKR_ATTRIBUTE_VALUE_INVALID);

    // No refusal has left a key in use.
    EXPECT_EQ(C_DestroyObject(session_, pair.publicKey), CKR_OK);
    EXPECT_EQ(C_DestroyObject(session_, pair.privateKey), CKR_OK);
}

TEST_F(DstuSignature, OnlyABufferThatFitsEndsTheOperation) {
    const KeyPair pair = Generate();
    Must(SignInit(pair.privateKey));
    Bytes signature(100);
    // room is passed by value, so each call starts with the given size and the pair returns the
    // length that C_Sign wrote into it.
    const auto sign = [&](CK_BYTE* output, CK_ULONG room) {
        const CK_RV rv = C_Sign(session_, message_.data(), static_cast<CK_ULONG>(message_.size()), output, &room);
        return std::pair(rv, room);
    };
    // Empties the record of commands, so that the check below sees only those of the two calls in
    // between: asking for the length and offering 41 bytes must not reach the token.
    TakeCommands();
    EXPECT_THAT(sign(nullptr, 0), testing::Pair(CKR_OK, 42));
    EXPECT_THAT(sign(signature.data(), 41), testing::Pair(CKR_BUFFER_TOO_SMALL, 42));
    EXPECT_EQ(TakeCommands(), Bytes());
    EXPECT_THAT(sign(signature.data(), 100), testing::Pair(CKR_OK, 42));
    EXPECT_EQ(Sign().rv, CKR_OPERATION_NOT_INITIALIZED);
    signature.resize(42);
    EXPECT_EQ(Verify(pair, signature), CKR_OK);
}

TEST_F(DstuSignature, ACallOutOfOrderLeavesTheOperationUnharmed) {
    const KeyPair pair = Generate();
    Must(SignInit(pair.privateKey));
    // Signing and verifying share the one operation of the session, so neither can begin while a
    // signature is open.
    EXPECT_EQ(SignInit(pair.privateKey), CKR_OPERATION_ACTIVE);
    EXPECT_EQ(VerifyInit(pair.publicKey), CKR_OPERATION_ACTIVE);
    // No part has been given yet. This refusal keeps the operation, unlike the same code for an
    // empty part, which ends it.
    EXPECT_EQ(session_.Finish(C_SignFinal).rv, CKR_DATA_LEN_RANGE);
    Must(session_.Update(C_SignUpdate, message_));
    // The first part has chosen the multi-part form, so the single-part call is refused until
    // C_SignFinal.
    EXPECT_EQ(Sign().rv, CKR_OPERATION_ACTIVE);
    EXPECT_EQ(session_.Update(C_VerifyUpdate, message_), CKR_OPERATION_NOT_INITIALIZED);
    EXPECT_EQ(session_.Transform(C_SignEncryptUpdate, message_).rv, CKR_OPERATION_NOT_INITIALIZED);
    const Bytes signature = *session_.Finish(C_SignFinal);

    Must(VerifyInit(pair.publicKey));
    EXPECT_EQ(session_.Update(C_VerifyFinal, signature), CKR_DATA_LEN_RANGE);
    Must(session_.Update(C_VerifyUpdate, message_));
    EXPECT_EQ(session_.Update(C_VerifyFinal, signature), CKR_OK);

    // An empty message is refused, but has chosen the single-part form.
    Must(SignInit(pair.privateKey));
    EXPECT_EQ(session_.Transform(C_Sign, {}).rv, CKR_DATA_LEN_RANGE);
    EXPECT_EQ(session_.Update(C_SignUpdate, message_), CKR_OPERATION_ACTIVE);
    EXPECT_EQ(Verify(pair, *Sign()), CKR_OK);
}

TEST_F(DstuSignature, ARefusedPartOrALogoutEndsTheOperation) {
    const KeyPair pair = Generate();
    Must(SignInit(pair.privateKey));
    Must(session_.Update(C_SignUpdate, ToBytes("must not reach the next signature")));
    EXPECT_EQ(session_.Update(C_SignUpdate, {}), CKR_DATA_LEN_RANGE);
    // The empty part has ended the operation, and the text hashed before it is dropped.
    EXPECT_EQ(session_.Finish(C_SignFinal).rv, CKR_OPERATION_NOT_INITIALIZED);

    Must(SignInit(pair.privateKey, kPlain));
    // kPlain signs a finished hash in one call and takes no parts. That a new signature can begin
    // on the next line shows that this refusal, too, has ended the operation.
    EXPECT_EQ(session_.Update(C_SignUpdate, message_), CKR_MECHANISM_INVALID);
    EXPECT_EQ(Verify(pair, *session_.Sign(kHashing, pair.privateKey, message_)), CKR_OK);

    Must(SignInit(pair.privateKey));
    Must(C_Logout(session_));
    // Any refusal will do here, so the code is left open.
    EXPECT_NE(session_.Sign(kHashing, pair.privateKey, message_).rv, CKR_OK);
    Must(session_.Login());
    EXPECT_EQ(Sign().rv, CKR_OPERATION_NOT_INITIALIZED);
}

TEST_F(DstuSignature, APartTooLongForTheHashToCountIsRefusedUnread) {
    // Where CK_ULONG has 32 bits, the cast below would turn 2^32 into 0.
    if constexpr (sizeof(CK_ULONG) <= sizeof(uint32_t)) GTEST_SKIP() << "no CK_ULONG says so long a part";
    // The length overstates the buffer, so only a refusal before reading passes.
    const auto tooLong = static_cast<CK_ULONG>(uint64_t{1} << 32);
    const KeyPair pair = Generate();
    Must(SignInit(pair.privateKey));
    EXPECT_EQ(C_SignUpdate(session_, message_.data(), tooLong), CKR_GENERAL_ERROR);
    // Succeeds only because the refusal above ended the operation; otherwise it would return
    // CKR_OPERATION_ACTIVE.
    Must(SignInit(pair.privateKey));
    Bytes signature(42);
    CK_ULONG room = signature.size();
    EXPECT_EQ(C_Sign(session_, message_.data(), tooLong, signature.data(), &room), CKR_GENERAL_ERROR);
    Must(VerifyInit(pair.publicKey));
    EXPECT_EQ(C_VerifyUpdate(session_, message_.data(), tooLong), CKR_GENERAL_ERROR);
}

TEST_F(DstuSignature, AKeyMayDemandThePinForEachSignature) {
    const KeyPair pair = Generate({{CKA_ALWAYS_AUTHENTICATE, true}});
    EXPECT_EQ(session_.Set(pair.privateKey, {{CKA_ALWAYS_AUTHENTICATE, false}}), CKR_ATTRIBUTE_READ_ONLY);
    Must(SignInit(pair.privateKey));
    // The PIN has to come between the start of the operation and the signature, since it counts
    // for this operation alone.
    Must(session_.Login(CKU_CONTEXT_SPECIFIC));
    EXPECT_EQ(Verify(pair, *Sign()), CKR_OK);

    // The last login does not count, and the refusal ends the operation.
    Must(SignInit(pair.privateKey));
    EXPECT_EQ(Sign().rv, CKR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(session_.Login(CKU_CONTEXT_SPECIFIC), CKR_OPERATION_NOT_INITIALIZED);

    Must(SignInit(pair.privateKey));
    EXPECT_EQ(session_.Login(CKU_CONTEXT_SPECIFIC, "not-the-pin"), CKR_PIN_INCORRECT);
    // The answer is not CKR_OPERATION_NOT_INITIALIZED, so the wrong PIN left the operation open.
    // This call then ends it, as the next SignInit shows.
    EXPECT_EQ(session_.Update(C_SignUpdate, message_), CKR_USER_NOT_LOGGED_IN);

    // A wrong PIN has not cost the user's login.
    Must(SignInit(pair.privateKey));
    Must(session_.Login(CKU_CONTEXT_SPECIFIC));
    EXPECT_EQ(Sign().rv, CKR_OK);
}

TEST_F(DstuSignature, DestructionWaitsForTheSignatureInProgress) {
    const KeyPair pair = Generate();
    const Session destroyer = *Session::Open();
    Must(SignInit(pair.privateKey));

    int pauses = 0;
    // The hook runs whenever the module pauses. Nobody finishes the signature here, so the
    // destroyer gives up after 60 pauses, and it must hold no transaction during any of them.
    OnSleep([&] {
        ++pauses;
        EXPECT_EQ(sim::GetUsage().transactions, 0U) << "other processes are locked out";
    });
    EXPECT_EQ(C_DestroyObject(destroyer, pair.privateKey), CKR_CANT_LOCK);
    EXPECT_EQ(pauses, 60);

    Result<Bytes> signature;
    // The signature now finishes on another thread within the first pause, and join makes sure of
    // that before the wait goes on. A second pause would sign again and overwrite the result with
    // a refusal.
    OnSleep([&] { std::thread([&] { signature = Sign(); }).join(); });
    EXPECT_EQ(C_DestroyObject(destroyer, pair.privateKey), CKR_OK);
    EXPECT_EQ(Verify(pair, *signature), CKR_OK);
    EXPECT_EQ(sim::PeekFile(180), std::nullopt);
}

TEST_F(DstuSignature, DestructionRefusesAtOnceWhatNoOtherThreadCouldEnd) {
    Generate();
    int pauses = 0;
    OnSleep([&] { ++pauses; });
    // The destroying session's own operation, then another session's with a host that calls from one thread only.
    for (const bool hasThreads : {true, false}) {
        SCOPED_TRACE(hasThreads);
        if (!hasThreads) {
            FinalizeFully();
            // Null arguments tell the module that the host calls from one thread only. Nobody
            // could then finish the other session's operation during a wait, so waiting is
            // pointless.
            Must(C_Initialize(nullptr));
            session_ = *Session::Open();
            Must(session_.Login());
        }
        const CK_OBJECT_HANDLE key = session_.FindOne({{CKA_CLASS, CKO_PRIVATE_KEY}});
        // With threads, the holder stands for the destroying session itself, which cannot finish
        // its operation while it is inside C_DestroyObject.
        const Session holder = hasThreads ? session_ : *Session::Open();
        Must(C_SignInit(holder, Mechanism(kHashing).Data(), key));
        pauses = 0;
        EXPECT_EQ(C_DestroyObject(session_, key), CKR_CANT_LOCK);
        EXPECT_EQ(pauses, 0);
        EXPECT_EQ(holder.Transform(C_Sign, message_).rv, CKR_OK) << "the operation goes on";
    }
}

TEST_F(DstuSignature, ADestroyedKeyNeverSignsWithTheNextKeyInItsFile) {
    const CK_OBJECT_HANDLE destroyed = Generate().privateKey;
    Must(C_DestroyObject(session_, destroyed));
    Generate();
    // Makes sure that the new key has taken the file of the destroyed one; otherwise the stale
    // handle below would prove nothing.
    ASSERT_NE(sim::PeekFile(180), std::nullopt);
    EXPECT_EQ(SignInit(destroyed), CKR_KEY_HANDLE_INVALID);

    // Another process destroys the key in the middle of an operation, whether or not a search finds that out.
    for (const bool isSearched : {true, false}) {
        SCOPED_TRACE(isSearched);
        const Session other = *Session::Open();
        // Taken before the key exists, so restoring it removes the key behind the module's back,
        // as another process would.
        const sim::Snapshot withoutTheKey = sim::TakeSnapshot();
        Must(SignInit(Generate().privateKey));
        sim::Restore(withoutTheKey);
        ExpireCaches();
        if (isSearched) Must(other.Find({}).rv);
        // The token is as it was before the lost key, so the new pair gets the same place. The
        // open operation must fail and not sign with this key.
        const KeyPair next = *GenerateDstuPair(other, 163);
        EXPECT_EQ(Sign().rv, CKR_KEY_HANDLE_INVALID);
        EXPECT_EQ(Verify(next, *session_.Sign(kHashing, next.privateKey, message_)), CKR_OK);
    }
}

}  // namespace
}  // namespace test
