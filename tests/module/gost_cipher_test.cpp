// GOST 28147-89 encryption and MAC, and the GOST 34.311-95 digest.
#include <atomic>
#include <future>
#include <thread>

#include "tests/common/known_answers.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/rsa.h"

namespace test {
namespace {

// Runs the recorded known answers through the module's one-call and multi-part calls and compares
// the results, then checks refusals and behaviour while a second thread is at work. For the
// ciphers, two tables of modes and directions drive nested loops: a record supplies key, S-box
// number, IV and data, the fixture turns these into a session key and a mechanism, and the input
// is split and fed piece by piece. MAC tests reuse that fixture, while digest tests need no key. A
// multi-part run must go init, updates, final, because the session holds the running state between
// the calls.
struct Mode {
    const char* name;
    CK_MECHANISM_TYPE type;
};

// The name also selects the known answers, so a new mode needs a record set under the same name.
constexpr Mode kModes[] = {{"ecb", CKM_GOST28147_ECB}, {"cnt", CKM_GOST28147_CNT}, {"cfb", CKM_GOST28147_CFB}};

// One way through the cipher: the three calls to make, and the record fields that hold its input
// and its expected output. Swapping the fields lets one loop check both ways.
struct Direction {
    CK_C_EncryptInit init;
    CK_C_EncryptUpdate update;
    CK_C_EncryptFinal finish;
    const char* from;
    const char* to;
};

constexpr Direction kDirections[] = {{C_EncryptInit, C_EncryptUpdate, C_EncryptFinal, "plain", "cipher"},
                                     {C_DecryptInit, C_DecryptUpdate, C_DecryptFinal, "cipher", "plain"}};

// Ten bytes by 4 give pieces of 4, 4 and 2. Empty input gives no piece at all, and a piece size of
// zero would divide by zero.
std::vector<Bytes> Split(const Bytes& theBytes, size_t thePieceSize) {
    std::vector<Bytes> pieces;
    for (size_t i = 0; i < theBytes.size(); ++i) {
        if (i % thePieceSize == 0) pieces.emplace_back();
        pieces.back().push_back(theBytes[i]);
    }
    return pieces;
}

/// A Gost34311Params with its params alternative.
Bytes HashParams(const Bytes& theDke, const Bytes& theStartVector) {
    const std::string content = ToHex(theDke) + ToHex(SBoxValue(theStartVector));
    // The DER length is a single byte, which holds for contents below 128 bytes. Content of 96 hex
    // digits is 48 bytes, so the length byte is 0x30.
    return FromHex("30" + ToHex(Bytes{static_cast<uint8_t>(content.size() / 2)}) + content);
}

class GostCipher : public TokenTest {
protected:
    CK_OBJECT_HANDLE CreateKey(const Record& theCase) const {
        return *session_.Create(GostKey(theCase.Hex("key"), theCase.Number("sbox")).With({{CKA_TOKEN, false}}));
    }

    static Mechanism MechanismOf(const Mode& theMode, const Record& theCase) {
        // ECB has no IV: the record is not asked for one, and a parameter would be refused.
        return {theMode.type, theMode.type == CKM_GOST28147_ECB ? Bytes() : theCase.Hex("iv")};
    }

    /// The updates and the final call of a running cipher.
    std::string RunInPieces(const Direction& theDirection, const std::vector<Bytes>& thePieces, bool theInPlace) const {
        std::string result;
        // Taken by copy, because the piece is enlarged and, in place, overwritten.
        for (Bytes piece : thePieces) {
            const auto inputLength = static_cast<CK_ULONG>(piece.size());
            // An update may return more than it was given, since up to 7 bytes can be held from
            // before. With 5 held and 5 new, 8 come out, and 5 + 7 = 12 has room for them.
            CK_ULONG length = inputLength + 7;
            // Enlarged before data() is taken, because growing may move the bytes. The true input
            // length was saved above.
            piece.resize(length);
            Bytes other(length);
            Bytes& output = theInPlace ? piece : other;
            Must(theDirection.update(session_, piece.data(), inputLength, output.data(), &length));
            // Updates give whole blocks only; a remainder stays in the session until the final
            // call.
            EXPECT_EQ(length % 8, 0U);
            result += ToHex(std::span(output).first(length));
        }
        return result + ToHex(*session_.Finish(theDirection.finish));
    }
};

TEST_F(GostCipher, GivesTheKnownAnswersInOnePart) {
    for (const Mode& mode : kModes) {
        for (const Record& known : KnownAnswers(mode.name)) {
            SCOPED_TRACE(known.name);
            const CK_OBJECT_HANDLE key = CreateKey(known);
            EXPECT_EQ(*session_.Encrypt(MechanismOf(mode, known), key, known.Hex("plain")), known.Hex("cipher"));
            EXPECT_EQ(*session_.Decrypt(MechanismOf(mode, known), key, known.Hex("cipher")), known.Hex("plain"));
        }
    }
}

TEST_F(GostCipher, GivesThemInManyPartsAndInPlace) {
    for (const Mode& mode : kModes) {
        for (const Record& known : KnownAnswers(mode.name)) {
            const CK_OBJECT_HANDLE key = CreateKey(known);
            // Sizes on both sides of the 8-byte block. Pieces of 21 cover two blocks and leave 5
            // bytes over. Of these sizes, ECB runs with 8 and 16.
            for (const size_t size : {1, 3, 7, 8, 9, 13, 16, 21}) {
                if (mode.type == CKM_GOST28147_ECB && size % 8 != 0) continue;
                for (const Direction& direction : kDirections) {
                    for (const bool isInPlace : {false, true}) {
                        Must(direction.init(session_, MechanismOf(mode, known).Data(), key));
                        EXPECT_EQ(RunInPieces(direction, Split(known.Hex(direction.from), size), isInPlace),
                                  ToHex(known.Hex(direction.to)))
                            << known.name << " to " << direction.to << " by " << size << ", in place " << isInPlace;
                    }
                }
            }
        }
    }
}

// Ten bytes go in as 5 and 5, and both the second update and the final call first meet a buffer
// one byte too short. The refused call must report the length it needs and change nothing, so that
// repeating it gives the one-call result.
TEST_F(GostCipher, AShortBufferLosesNoHeldBytes) {
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey());
    const Bytes expected = *session_.Encrypt({CKM_GOST28147_CFB, Bytes(8, 0)}, key, Bytes(10, 1));

    // Without a parameter the IV is zero.
    CK_MECHANISM mechanism{CKM_GOST28147_CFB, nullptr, 0};
    Must(C_EncryptInit(session_, &mechanism, key));
    Bytes piece(5, 1);
    Bytes output(10);
    EXPECT_EQ(*session_.Transform(C_EncryptUpdate, piece), Bytes());
    // With 5 bytes held and 5 new, one block of 8 is due, so 7 is just too short.
    CK_ULONG length = 7;
    EXPECT_EQ(C_EncryptUpdate(session_, piece.data(), 5, output.data(), &length), CKR_BUFFER_TOO_SMALL);
    ASSERT_EQ(length, 8U);
    // The same piece is given again. Had the refused call taken it in, it would be encrypted
    // twice.
    Must(C_EncryptUpdate(session_, piece.data(), 5, output.data(), &length));
    length = 1;
    EXPECT_EQ(C_EncryptFinal(session_, &output[8], &length), CKR_BUFFER_TOO_SMALL);
    ASSERT_EQ(length, 2U);
    Must(C_EncryptFinal(session_, &output[8], &length));
    EXPECT_EQ(output, expected);
    // The successful final call ended the operation, whereas the refused one before it did not.
    EXPECT_EQ(session_.Finish(C_EncryptFinal).rv, CKR_OPERATION_NOT_INITIALIZED);
}

TEST_F(GostCipher, RefusesWrongParametersLengthsAndKeys) {
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey());
    const Bytes block(8);
    EXPECT_EQ(session_.Encrypt({CKM_GOST28147_ECB, Bytes(8)}, key, block).rv, CKR_MECHANISM_PARAM_INVALID);
    EXPECT_EQ(session_.Encrypt({CKM_GOST28147_CNT, Bytes(7)}, key, block).rv, CKR_MECHANISM_PARAM_INVALID);
    // Nine bytes are enough for a MAC, so the refusal can only concern the parameter.
    EXPECT_EQ(session_.Sign({CKM_GOST28147_MAC, Bytes(8)}, key, Bytes(9)).rv, CKR_MECHANISM_PARAM_INVALID);
    EXPECT_EQ(session_.Encrypt(CKM_GOST28147_ECB, key, Bytes(12)).rv, CKR_DATA_LEN_RANGE);
    EXPECT_EQ(session_.Decrypt(CKM_GOST28147_ECB, key, Bytes(12)).rv, CKR_DATA_LEN_RANGE);
    EXPECT_EQ(session_.Encrypt(CKM_GOST28147_MAC, key, block).rv, CKR_MECHANISM_INVALID);
    EXPECT_EQ(session_.Sign(CKM_DSTU4145, key, Bytes(32)).rv, CKR_KEY_TYPE_INCONSISTENT);

    // These keys can be created and fail only when used. The last one names a single usage, which
    // turns the default usages off, encryption among them.
    const std::pair<Template, CK_RV> unusableKeys[] = {
        {GostKey().Without(CKA_VALUE), CKR_KEY_SIZE_RANGE},
        {GostKey().With({{CKA_GOST_SBOXES, SBoxValue(Bytes(63))}}), CKR_MECHANISM_PARAM_INVALID},
        {GostKey().With({{CKA_DECRYPT, true}}), CKR_KEY_FUNCTION_NOT_PERMITTED},
    };
    for (const auto& [unusable, refusal] : unusableKeys)
        EXPECT_EQ(session_.Encrypt(CKM_GOST28147_CNT, *session_.Create(unusable), block).rv, refusal);
}

// Value and S-box change together in one call while this thread encrypts. Pairing the value of one
// record with the S-box of the other would give a third ciphertext, which the comparison catches
// as long as the records differ in both.
TEST_F(GostCipher, AKeyThatChangesIsEitherTheOldOrTheNew) {
    const Record before = KnownAnswers("ecb").at(1);
    const Record after = KnownAnswers("ecb").at(2);
    const Bytes block(8);
    // Only a key that hides nothing may take another S-box.
    const CK_OBJECT_HANDLE key = *session_.Create(
        GostKey(before.Hex("key"), before.Number("sbox")).With({{CKA_TOKEN, false}, {CKA_EXTRACTABLE, true}}));
    const Bytes oldResult = *session_.Encrypt(CKM_GOST28147_ECB, key, block);
    const Bytes newResult = *session_.Encrypt(CKM_GOST28147_ECB, CreateKey(after), block);

    std::atomic<bool> isDone = false;
    std::thread changer([&, other = *Session::Open()] {
        for (int i = 0; i < 200; ++i) {
            // The last round is i = 199, which is odd, so the key ends as the second record. The
            // check after the join relies on that.
            const Record& next = i % 2 == 0 ? before : after;
            EXPECT_EQ(other.Set(key, {{CKA_VALUE, next.Hex("key")}, {CKA_GOST_SBOXES, SBoxName(next.Number("sbox"))}}),
                      CKR_OK);
        }
        isDone = true;
    });
    // A failure ends the loop too. The thread must still be joined, since destroying a joinable
    // std::thread terminates the program.
    while (!isDone && !HasFailure())
        EXPECT_THAT(session_.Encrypt(CKM_GOST28147_ECB, key, block).result, testing::AnyOf(oldResult, newResult));
    changer.join();
    EXPECT_EQ(*session_.Encrypt(CKM_GOST28147_ECB, key, block), newResult);
}

TEST_F(GostCipher, DoesNotWaitForAnotherSessionsDeviceCall) {
    const Record known = KnownAnswers("ecb").at(1);
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey(known.Hex("key"), known.Number("sbox")));
    // Imported before the hook is set, so that the hook meets the signature and not the import.
    const KeyPair signer = ImportRsaPair(session_);
    const Session other = *Session::Open();

    // The signature's APDU is held until the encryption is done, or for long enough to tell that it waited.
    std::promise<void> sending;
    std::promise<void> encrypted;
    std::atomic<bool> wasOvertaken = false;
    // share() makes the future copyable, and with it the lambda that holds it.
    sim::BeforeApdu(1, [&, done = encrypted.get_future().share()](sim::Exchange&) {
        sending.set_value();
        // The wait is bounded: if the encryption did wait for the device, the signature goes on
        // after ten seconds and the test fails instead of hanging.
        wasOvertaken = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    std::thread signing([&] { EXPECT_EQ(other.Sign(CKM_RSA_PKCS, signer.privateKey, Bytes(20)).rv, CKR_OK); });
    // Only now is the signature known to be inside its device call; encrypting earlier would prove
    // nothing.
    EXPECT_EQ(sending.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(*session_.Encrypt(CKM_GOST28147_ECB, key, known.Hex("plain")), known.Hex("cipher"));
    encrypted.set_value();
    signing.join();
    EXPECT_TRUE(wasOvertaken);
}

using GostMac = GostCipher;

TEST_F(GostMac, GivesAndAcceptsTheKnownAnswers) {
    const Mechanism mechanism(CKM_GOST28147_MAC);
    for (const Record& known : KnownAnswers("mac")) {
        SCOPED_TRACE(known.name);
        const CK_OBJECT_HANDLE key = CreateKey(known);
        Bytes mac = known.Hex("mac");
        EXPECT_EQ(*session_.Sign(mechanism, key, known.Hex("data")), mac);
        EXPECT_EQ(session_.Verify(mechanism, key, known.Hex("data"), mac), CKR_OK);

        Must(C_SignInit(session_, mechanism.Data(), key));
        for (const Bytes& piece : Split(known.Hex("data"), 5)) Must(session_.Update(C_SignUpdate, piece));
        EXPECT_EQ(*session_.Finish(C_SignFinal), mac);
        Must(C_VerifyInit(session_, mechanism.Data(), key));
        for (const Bytes& piece : Split(known.Hex("data"), 5)) Must(session_.Update(C_VerifyUpdate, piece));
        EXPECT_EQ(session_.Update(C_VerifyFinal, mac), CKR_OK);

        // Flips the lowest bit of one byte at a time and restores it, so a comparison that skipped
        // a byte would show.
        for (uint8_t& byte : mac) {
            byte ^= 1;
            EXPECT_EQ(session_.Verify(mechanism, key, known.Hex("data"), mac), CKR_SIGNATURE_INVALID);
            byte ^= 1;
        }
    }
}

TEST_F(GostMac, NeedsMoreThanOneBlockAndFourBytesOfSignature) {
    const Mechanism mechanism(CKM_GOST28147_MAC);
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey());
    EXPECT_EQ(session_.Sign(mechanism, key, Bytes(8)).rv, CKR_DATA_LEN_RANGE);
    EXPECT_EQ(session_.Verify(mechanism, key, Bytes(8), Bytes(4)), CKR_DATA_LEN_RANGE);
    // The signature's length is judged before the data's: these 8 bytes are too short as well, yet
    // the other error comes back.
    EXPECT_EQ(session_.Verify(mechanism, key, Bytes(8), Bytes(3)), CKR_SIGNATURE_LEN_RANGE);

    Must(C_VerifyInit(session_, mechanism.Data(), key));
    // The updates cannot know that no more data will follow, so the refusal comes with the final
    // call.
    for (const Bytes& piece : Split(Bytes(8), 4)) Must(session_.Update(C_VerifyUpdate, piece));
    EXPECT_EQ(session_.Update(C_VerifyFinal, Bytes(4)), CKR_DATA_LEN_RANGE);
}

using GostDigest = TokenTest;

TEST_F(GostDigest, GivesTheKnownAnswersUnderEveryFormOfItsParameter) {
    for (const Record& known : KnownAnswers("hash")) {
        const int number = known.Number("sbox");
        const Bytes start = known.Hex("start-vector");
        std::vector<Bytes> parameters{HashParams(SBoxName(number), start), HashParams(SBoxValue(SBox(number)), start)};
        // A bare S-box implies a start vector of 32 zeros, and no parameter at all implies S-box
        // No. 1 as well, so these forms fit only such records.
        if (start == Bytes(32)) parameters.insert(parameters.end(), {SBoxName(number), SBoxValue(SBox(number))});
        if (start == Bytes(32) && number == 1) parameters.emplace_back();

        for (const Bytes& parameter : parameters) {
            SCOPED_TRACE(known.name + " with " + ToHex(parameter));
            const Mechanism mechanism(CKM_GOST34311, parameter);
            // The empty message has no pieces, and so takes the final call alone.
            Must(C_DigestInit(session_, mechanism.Data()));
            for (const Bytes& piece : Split(known.Hex("data"), 13)) Must(session_.Update(C_DigestUpdate, piece));
            EXPECT_EQ(*session_.Finish(C_DigestFinal), known.Hex("digest"));
            if (known.Hex("data").empty()) continue;
            EXPECT_EQ(*session_.Digest(mechanism, known.Hex("data")), known.Hex("digest"));
        }
    }
}

TEST_F(GostDigest, RefusesAWrongParameterAndRemembersNone) {
    // The name exists on the token, so its refusal below shows that a digest does not take names
    // from stored parameters.
    Must(session_.Create(GostParams(11, SBox(2))).rv);
    for (const Bytes& wrong : {FromHex("0500"), SBoxName(11), SBoxValue(Bytes(63)), HashParams(SBoxName(1), Bytes(8))})
        EXPECT_EQ(session_.Digest({CKM_GOST34311, wrong}, {1}).rv, CKR_MECHANISM_PARAM_INVALID) << ToHex(wrong);

    // A digest with another S-box and start vector runs first; the default one after it must still
    // match its record.
    Must(session_.Digest({CKM_GOST34311, HashParams(SBoxName(2), Bytes(32, 1))}, {1}).rv);
    const Record known = KnownAnswers("hash").at(1);
    EXPECT_EQ(*session_.Digest(CKM_GOST34311, known.Hex("data")), known.Hex("digest"));
}

}  // namespace
}  // namespace test
