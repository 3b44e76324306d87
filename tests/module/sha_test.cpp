// SHA-1 and SHA-256 alone.
#include "tests/common/known_answers.h"
#include "tests/host/fixture.h"

namespace test {
namespace {

using Sha = TokenTest;

// Each case is hashed twice, by a single Digest call and then by an init, two updates and a final,
// and both ways must give the same published hash.
TEST_F(Sha, GivesTheExamplesOfFips180InOnePartAndMany) {
    // At 56 bytes the message has no room left in its 64-byte block for the padding byte and the
    // 8-byte length (56 + 1 + 8 = 65), so the padding spills into a second block.
    const Bytes twoBlocks = ToBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    const Bytes million(1'000'000, 'a');
    const struct {
        CK_MECHANISM_TYPE mechanism;
        Bytes message;
        const char* hash;
    } cases[] = {
        {CKM_SHA_1, ToBytes("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {CKM_SHA_1, twoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {CKM_SHA_1, million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {CKM_SHA256, ToBytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {CKM_SHA256, twoBlocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {CKM_SHA256, million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Clears what the setup has sent, so that the check after the loop sees the hashing alone: it
    // must send the token no command.
    TakeCommands();
    for (const auto& [mechanism, message, hash] : cases) {
        EXPECT_EQ(ToHex(*session_.Digest(mechanism, message)), hash);

        Must(C_DigestInit(session_, Mechanism(mechanism).Data()));
        Must(session_.Update(C_DigestUpdate, {message.begin(), message.begin() + 2}));
        // The second part starts in the middle of a block: "abc" is split 2 + 1, the million bytes
        // 2 + 999,998.
        Must(session_.Update(C_DigestUpdate, {message.begin() + 2, message.end()}));
        EXPECT_EQ(ToHex(*session_.Finish(C_DigestFinal)), hash);
    }
    EXPECT_EQ(TakeCommands(), Bytes());
}

TEST_F(Sha, HashesNothingForAShortBufferAndKeepsNothingOfAFailedOperation) {
    EXPECT_EQ(session_.Digest({CKM_SHA_1, {1}}, {1}).rv, CKR_MECHANISM_PARAM_INVALID);
    Must(C_DigestInit(session_, Mechanism(CKM_SHA_1).Data()));
    Must(session_.Update(C_DigestUpdate, ToBytes("abandoned")));
    // An empty part is an error that ends the operation. That is why the next C_DigestInit
    // succeeds, and why "abandoned" must not show in the hash of "abc".
    EXPECT_EQ(session_.Update(C_DigestUpdate, {}), CKR_DATA_LEN_RANGE);

    Bytes message = ToBytes("abc");
    Bytes hash(20);
    CK_ULONG length = 19;
    Must(C_DigestInit(session_, Mechanism(CKM_SHA_1).Data()));
    // One byte short of a SHA-1 hash. The call reports the 20 bytes it needs and leaves the
    // operation active, so the second C_Digest works without another init.
    EXPECT_EQ(C_Digest(session_, message.data(), 3, hash.data(), &length), CKR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 20U);
    Must(C_Digest(session_, message.data(), 3, hash.data(), &length));
    EXPECT_EQ(ToHex(hash), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace test
