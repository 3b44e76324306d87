// The bytes on the token. They are the same on every platform, and tokens in the field depend on them.
#include <numeric>
#include <set>

#include "tests/common/known_answers.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/objects.h"
#include "tests/host/planted.h"

namespace test {
namespace {

using FileLayout = TokenTest;
using planted::Files;

// Public objects take pairs of files from 1 upwards and are listed in file 126; private ones start
// at 128 and are listed in 179. The second object was created without a value, so its pair 3 and 4
// consists of file 4 alone.
TEST_F(FileLayout, OfDataObjects) {
    Must(session_.Create(DataTemplate()).rv);
    Must(session_.Create(AllData()).rv);
    // CKA_MODIFIABLE is the lowest bit of the flag word, so this object has 02 where the others
    // have 03.
    Must(session_.Create(AllData().With({{CKA_PRIVATE, true}, {CKA_MODIFIABLE, false}, {CKA_VALUE, ""}})).rv);
    EXPECT_EQ(planted::GetFiles(),
              (Files{{1, FromHex("0200 0500 76616C7565")},
                     {2, FromHex("0200 1F00  FF8E 0400 03000000  0300 0400 6E6F7465  1000 0400 6D61696C"
                                 "1200 0300 312E32")},
                     {4, FromHex("0200 0800  FF8E 0400 03000000")},
                     {126, FromHex("0200 0C00  0500 0100 0200  0500 0300 0400")},
                     {128, FromHex("0200 0000")},
                     {129, FromHex("0200 0800  FF8E 0400 02000000")},
                     {179, FromHex("0200 0600  0500 8000 8100")}}));
}

// Certificates use the same numbering and index as public data objects. Both have the same value,
// so files 1 and 3 are equal, and what else the full one carries is in file 4.
TEST_F(FileLayout, OfCertificates) {
    Must(session_.Create(CertificateTemplate()).rv);
    Must(session_.Create(FullCertificateTemplate()).rv);
    EXPECT_EQ(planted::GetFiles(),
              (Files{{1, FromHex("0200 0300 444552")},
                     {2, FromHex("0200 0F00  FF8E 0400 03000000  0101 0300 737562")},
                     {3, FromHex("0200 0300 444552")},
                     {4, FromHex("0200 6600  FF8E 0400 03000000  8700 0400 02000000  8800 0400 03000000"
                                 "0300 0100 4C  9000 0300 63686B  1001 0800 3230323430313031"
                                 "1101 0800 3230333431323331  0101 0300 737562  0201 0100 49  8100 0300 697373"
                                 "8200 0200 3432  8900 0100 55  8A00 0200 6873  8B00 0200 6869")},
                     {126, FromHex("0200 0C00  0400 0100 0200  0400 0300 0400")}}));
}

TEST_F(FileLayout, EachBitOfTheFlagWordIsOneAttribute) {
    // The position is the format: entry n stands for bit 1 << n, so CKA_SENSITIVE at position 8 is
    // 0x100. Reordering the list or inserting into it would give stored flags another meaning.
    constexpr CK_ATTRIBUTE_TYPE kByBit[] = {CKA_MODIFIABLE,
                                            CKA_COPYABLE,
                                            CKA_TRUSTED,
                                            CKA_DERIVE,
                                            CKA_ENCRYPT,
                                            CKA_VERIFY,
                                            CKA_VERIFY_RECOVER,
                                            CKA_WRAP,
                                            CKA_SENSITIVE,
                                            CKA_DECRYPT,
                                            CKA_SIGN,
                                            CKA_SIGN_RECOVER,
                                            CKA_UNWRAP,
                                            CKA_EXTRACTABLE,
                                            CKA_ALWAYS_SENSITIVE,
                                            CKA_NEVER_EXTRACTABLE,
                                            CKA_WRAP_WITH_TRUSTED,
                                            CKA_ALWAYS_AUTHENTICATE,
                                            CKA_LOCAL};
    // A secret key has all flags but three, which only keys of a pair have.
    constexpr uint32_t kOfSecretKey = 0x5F7BF;
    // The three bits missing from the mask are 6, 11 and 17: CKA_VERIFY_RECOVER, CKA_SIGN_RECOVER
    // and CKA_ALWAYS_AUTHENTICATE.
    Must(session_.Create(GostKey()).rv);
    Bytes file = sim::PeekFile(129).value_or(Bytes());
    for (uint32_t word = 1; word < kOfSecretKey; word <<= 1) {
        if ((word & kOfSecretKey) == 0) continue;
        SCOPED_TRACE(word);
        // The flag word follows the four bytes at the head of the file and four of its own entry,
        // hence offset 8. at throws if the file is missing or shorter than that.
        std::ranges::copy(planted::FlagWord(word).bytes, &file.at(8));
        sim::PlantFile(129, file);
        // The module has to read the planted file anew and not answer from what it remembers of
        // the key.
        Restart();
        const CK_OBJECT_HANDLE key = session_.FindOne({{CKA_CLASS, CKO_SECRET_KEY}});
        // A key that has always been sensitive is so now.
        const uint32_t expected = word == 0x4000 ? 0x4100 : word;
        // bit starts again at 1 for each planted word and moves along with kByBit, also past the
        // skipped flags. Flags that were not planted are checked to be false.
        for (uint32_t bit = 1; const CK_ATTRIBUTE_TYPE type : kByBit) {
            if ((bit & kOfSecretKey) != 0) ExpectAttributes(key, {{type, (bit & expected) != 0}});
            bit <<= 1;
        }
    }
}

TEST_F(FileLayout, TheIndexReusesFreeRecordsAndShrinksFromItsEnd) {
    const CK_OBJECT_HANDLE first = *session_.Create(DataTemplate());
    const CK_OBJECT_HANDLE second = *session_.Create(DataTemplate());
    Must(C_DestroyObject(session_, first));
    // A record takes six bytes. The freed first one is zeroed but still counted, because the
    // second behind it is in use.
    EXPECT_EQ(sim::PeekFile(126), FromHex("0200 0C00  0000 0000 0000  0500 0300 0400"));
    Must(session_.Create(CertificateTemplate()).rv);
    // The certificate takes the free record and with it files 1 and 2.
    EXPECT_EQ(sim::PeekFile(126), FromHex("0200 0C00  0400 0100 0200  0500 0300 0400"));
    Must(C_DestroyObject(session_, second));
    // The last record is free now, so the length drops from 12 to 6, while its zeroed bytes stay
    // in the file behind the new end.
    EXPECT_EQ(sim::PeekFile(126), FromHex("0200 0600  0400 0100 0200  0000 0000 0000"));
    EXPECT_THAT(sim::ListFiles(), testing::ElementsAre(0, 1, 2, 126));
}

TEST_F(FileLayout, AShorterValueLeavesNoTailWhileAttributesAreOverwrittenInPlace) {
    const CK_OBJECT_HANDLE note = *session_.Create(AllData().With({{CKA_LABEL, "abc"}, {CKA_VALUE, "secret"}}));
    Must(session_.Set(note, {{CKA_LABEL, "z"}, {CKA_VALUE, "s"}}));
    // The value file is left without any rest of the old value, whereas the attribute file below
    // keeps the last two bytes of the old label behind its new end.
    EXPECT_EQ(sim::PeekFile(1), FromHex("0200 0100 73"));
    EXPECT_EQ(sim::PeekFile(2), FromHex("0200 0D00  FF8E 0400 03000000  0300 0100 7A  6263"));
    // Read back from the token, the label must be the one letter, without the two bytes left
    // behind it.
    Restart();
    ExpectAttributes(session_.FindOne(AllData()), {{CKA_LABEL, "z"}});
}

TEST_F(FileLayout, EveryChangeRaisesTheRevisionByOne) {
    // 255 in little-endian order, so the next change has to carry into the second byte: 256 is
    // stored as 00010000.
    sim::PlantFile(0, FromHex("FF000000"));
    const CK_OBJECT_HANDLE note = *session_.Create(DataTemplate());
    EXPECT_EQ(sim::PeekFile(0), FromHex("00010000"));
    Must(session_.Set(note, {{CKA_LABEL, "new"}}));
    // Two changes, the copy and its destruction. With the label before them, the revision goes
    // from 256 to 259, stored as 03010000; the refused change and the search below add nothing.
    Must(C_DestroyObject(session_, *session_.Copy(note)));
    EXPECT_EQ(session_.Set(note, {{CKA_ID, "refused"}}), CKR_ATTRIBUTE_READ_ONLY);
    Must(session_.Find(DataTemplate()).rv);
    EXPECT_EQ(sim::PeekFile(0), FromHex("03010000"));
}

TEST_F(FileLayout, TheFirstRevisionIsRandom) {
    std::set<uint32_t> revisions;
    for (int round = 0; round < 3; ++round) {
        // Without file 0 there is no revision to count on from, so each round starts afresh.
        sim::EraseFile(0);
        Must(session_.Create(DataTemplate()).rv);
        revisions.insert(planted::GetRevision());
    }
    // Three rounds must not all agree; a fixed start would give the same number each time, while
    // one chance repetition is tolerated.
    EXPECT_GT(revisions.size(), 1U);
}

TEST_F(FileLayout, AnAreaHoldsAsManyObjectsAsItHasPairsOfFiles) {
    // 62 pairs fill files 1 to 124, below the index in 126; 25 pairs fill 128 to 177, below the
    // index in 179.
    for (const auto& [isPrivate, capacity] : {std::pair{false, 62U}, {true, 25U}}) {
        const Template note = DataTemplate().With({{CKA_PRIVATE, isPrivate}});
        for (unsigned i = 0; i < capacity; ++i) Must(session_.Create(note).rv);
        const Files full = planted::GetFiles();
        EXPECT_EQ(session_.Create(note).rv, CKR_DEVICE_MEMORY);
        // The refused object must leave no half-written file or index record.
        EXPECT_EQ(planted::GetFiles(), full);

        Restart();
        const Handles all = *session_.Find(note);
        ASSERT_EQ(all.size(), capacity);
        EXPECT_EQ(session_.Copy(all[0]).rv, CKR_DEVICE_MEMORY);
        // Frees one pair in the middle. The copy has to take just that pair, and as the objects
        // are alike, the files end up as before. GetFiles leaves out the revision, which has risen
        // meanwhile.
        Must(C_DestroyObject(session_, all[7]));
        Must(session_.Copy(all[0]).rv);
        EXPECT_EQ(planted::GetFiles(), full);
    }
}

TEST_F(FileLayout, AFileHoldsAtMost65531Bytes) {
    // Together with the four bytes at the head of the file this makes 65535, the most that 16 bits
    // can count.
    constexpr size_t kMost = 65531;
    // The label shares its file with the flag word, which takes 8 bytes, and has 4 bytes of its
    // own in front: 8 + 4 = 12.
    constexpr size_t kLongestLabel = kMost - 12;
    Bytes value(kMost);
    // The bytes count up and wrap after 255, so a lost or shifted byte shows when the object is
    // searched for by its value.
    std::iota(value.begin(), value.end(), uint8_t{1});
    const Template largest = AllData().With({{CKA_VALUE, value}, {CKA_LABEL, Bytes(kLongestLabel, 'L')}});
    const CK_OBJECT_HANDLE note = *session_.Create(largest);
    Must(session_.Find(AllData()).rv);

    // However much too long, the value is one that the token has no room for.
    const Attribute tooLong[] = {
        {CKA_VALUE, Bytes(kMost + 1)},         {CKA_VALUE, Bytes(0x10000)},           {CKA_VALUE, Bytes(70'000)},
        {CKA_LABEL, Bytes(kLongestLabel + 1)}, {CKA_LABEL, Bytes(kLongestLabel + 5)}, {CKA_LABEL, Bytes(70'000)}};
    TakeCommands();
    // Some of these lengths would look harmless if cut to 16 bits: 0x10000 becomes 0 and 70000
    // becomes 4464. The label with 5 bytes too many is 65524 long and fits by itself, but with the
    // 12 bytes it makes 65536.
    for (const Attribute& value : tooLong) {
        EXPECT_EQ(session_.Create(AllData().With({value})).rv, CKR_DEVICE_MEMORY) << value.bytes.size();
        // For the labels, the short value in the same call is acceptable, but it must not be
        // stored when the label is refused.
        EXPECT_EQ(session_.Set(note, Template{{CKA_VALUE, "short"}}.With({value})), CKR_DEVICE_MEMORY);
    }
    // The size is judged before anything is changed, so no refused call has deleted or written a
    // file.
    EXPECT_THAT(TakeCommands(), testing::Each(testing::Not(testing::AnyOf(planted::kDelete, planted::kWrite))));
    // A session object holds more.
    Must(session_.Create(AllData().With({{CKA_TOKEN, false}, {CKA_VALUE, Bytes(0x10000)}})).rv);
    // The refused changes have left the largest object as it was.
    EXPECT_EQ(session_.FindOne(largest), note);
    Restart();
    session_.FindOne(largest);
}

}  // namespace
}  // namespace test
