// Files that are damaged, or were written to do harm.
#include "tests/common/known_answers.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/objects.h"
#include "tests/host/planted.h"
#include "tests/module/device_commands.h"

namespace test {
namespace {

using namespace planted;

// Damaged bytes are put into the simulated token's files beneath a logged-in session, and the
// tests check both the answers and the files that remain. An index lists objects as records of a
// kind, a data file and an attribute file, and a separate revision file counts changes. The reach
// of the damage depends on the file: a bad index or revision fails whole searches, a bad attribute
// file spoils one object, and a bad value of a data object spoils only the reading of that value.
// Plant expires the caches after its change, so that the next call meets the damage.
class DamagedFiles : public TokenTest {
protected:
    /// The token is damaged while the user is logged in.
    static void Plant(uint8_t theId, const Bytes& theFile) {
        ChangeFile(theId, theFile);
        ExpireCaches();
    }

    static bool IsTokenInitialized() {
        CK_TOKEN_INFO info{};
        Must(C_GetTokenInfo(0, &info));
        return (info.flags & CKF_TOKEN_INITIALIZED) != 0;
    }

    /// The next write to that file never reaches the token.
    static void RefuseWriteTo(uint8_t theFile) {
        constexpr size_t kFileField = 4 + 1 + 2 + 32;  // Header, a short Lc, the body's mark and command, the session.
        // The flag lives in the mutable lambda, so only the first matching write fails. Writes to
        // other files pass, and a repeated call succeeds.
        sim::BeforeApdu(sim::kEveryApdu, [theFile, isDone = false](sim::Exchange& exchange) mutable {
            if (isDone || exchange.command != kWrite || exchange.apdu[kFileField] != theFile) return;
            exchange.transportError = command::kCommunicationError;
            isDone = true;
        });
    }

    /// One sound record, as often as asked.
    static Bytes RepeatedLabel(int theCount) {
        // Each repetition adds 5 bytes, so 36 of them make 180 bytes of content and 37 make 185.
        std::string content;
        for (int i = 0; i < theCount; ++i) content += "0300 0100 4C";
        return File(FromHex(content));
    }
};

TEST_F(DamagedFiles, AnIndexFailsTheCallsThatNeedItAndIsNeverOverwritten) {
    // The flag tells whether the token still reports itself as initialized. A header that is cut
    // short or of another version loses that, while damage behind a good header does not.
    const std::pair<const char*, bool> cases[] = {
        {"020006", false},                        // no whole header
        {"0300 0600 0500 0100 0200", false},      // another version
        {"0200 1000 0500 0100 0200 0000", true},  // more content than there is
        {"0200 0800 0500 0100 0200 0500", true},  // half a record
    };
    for (const auto& [index, staysInitialized] : cases) {
        SCOPED_TRACE(index);
        StartWith({});
        Plant(kPublicIndex, FromHex(index));
        EXPECT_EQ(session_.Find(AllData()).rv, CKR_DEVICE_ERROR);
        EXPECT_EQ(session_.Create(DataTemplate()).rv, CKR_DEVICE_ERROR);
        // The damaged index is the only file left, byte for byte, so the failed creation neither
        // rewrote it nor left files of its own behind.
        EXPECT_EQ(GetFiles(), (Files{{kPublicIndex, FromHex(index)}}));
        EXPECT_EQ(IsTokenInitialized(), staysInitialized);
    }
}

TEST_F(DamagedFiles, ARecordOfNoKnownKindOrOutsideItsAreaYieldsNoObject) {
    constexpr uint16_t kRsaPrivateKey = 2;
    // The objects present before the planting are the baseline, so that any extra handle betrays a
    // record that was wrongly accepted.
    const Handles builtIn = *session_.Find({});
    // File 126 is this index itself, and files from 128 on belong to the private area. The ids
    // 0x107 have 7 as their low byte, so cutting them to 8 bits would turn them into a valid file.
    Plant(kPublicIndex, IndexFile({{1, 1, 2},
                                   {6, 3, 4},
                                   {0xFFFF, 5, 6},
                                   {kData, 0, 7},
                                   {kData, 126, 7},
                                   {kData, 7, 126},
                                   {kData, 128, 129},
                                   {kData, 7, 129},
                                   {kData, 0x107, 7},
                                   {kData, 7, 0x107},
                                   {kRsaPrivateKey, 180, 7}}));
    // File 179 is this index itself. File 180 can hold the data of an RSA private key but nothing
    // of a data object, and 128 and 241 lie outside the range for such key data.
    Plant(kPrivateIndex, IndexFile({{kData, 1, 2},
                                    {kData, 128, 179},
                                    {kData, 180, 128},
                                    {kData, 128, 180},
                                    {kRsaPrivateKey, 128, 129},
                                    {kRsaPrivateKey, 241, 129}}));
    EXPECT_EQ(*session_.Find({}), builtIn);

    // Their files may belong to a later version, so they stay taken.
    Must(session_.Create(DataTemplate()).rv);
    // The ignored records name the files 1 to 7, though none of these exists, so the new object
    // gets 8 and 9.
    EXPECT_THAT(sim::ListFiles(), testing::ElementsAre(0, 8, 9, 126, 179));
}

TEST_F(DamagedFiles, AttributeFileZeroIsNoneAndNotTheRevisionFile) {
    sim::PlantFile(1, File(ToBytes("value")));
    Plant(kPublicIndex, IndexFile({{kData, 1, 0}}));
    const uint32_t revision = GetRevision();
    const CK_OBJECT_HANDLE note = session_.FindOne({{CKA_VALUE, "value"}});
    // Destroying the object must skip the attribute file 0. Taking it for a real id would delete
    // the revision file, which has to survive and count this change.
    EXPECT_EQ(C_DestroyObject(session_, note), CKR_OK);
    EXPECT_EQ(GetRevision(), revision + 1);
    EXPECT_THAT(sim::ListFiles(), testing::ElementsAre(0, kPublicIndex));
    EXPECT_TRUE(IsTokenInitialized());
}

TEST_F(DamagedFiles, AnObjectWithoutAnAttributeFileGetsOneAtItsFirstChange) {
    constexpr uint16_t kRsaPrivateKey = 2;
    struct Case {
        CK_OBJECT_CLASS objectClass;
        IndexRecord planted;
        uint8_t index;
        uint16_t attributeFile;  ///< The lowest free id of the area.
    };
    // In the public area file 1 is taken by the value, so 2 is the lowest free id. The key's data
    // in file 180 lies outside the range that attribute files come from, so there the first id,
    // 128, is free.
    const Case cases[] = {
        {CKO_DATA, {kData, 1, 0}, kPublicIndex, 2},
        {CKO_PRIVATE_KEY, {kRsaPrivateKey, 180, 0}, kPrivateIndex, 128},
    };
    for (const auto& [objectClass, planted, index, attributeFile] : cases) {
        SCOPED_TRACE(objectClass);
        StartWith({});
        sim::PlantFile(static_cast<uint8_t>(planted.dataFile), File(ToBytes("value")));
        Plant(index, IndexFile({planted}));
        const CK_OBJECT_HANDLE object = session_.FindOne({{CKA_CLASS, objectClass}});
        const Files before = GetFiles();
        // An attribute file that no index record names would be lost space, so when the index
        // cannot be written, the files must be as they were before the call.
        RefuseWriteTo(index);
        EXPECT_EQ(session_.Set(object, {{CKA_LABEL, "named"}}), CKR_DEVICE_ERROR);
        EXPECT_EQ(GetFiles(), before);

        const uint32_t revision = GetRevision();
        // The refusal struck only once, so the same change now goes through, and the index record
        // names the new file.
        EXPECT_EQ(session_.Set(object, {{CKA_LABEL, "named"}}), CKR_OK);
        EXPECT_EQ(sim::PeekFile(index), IndexFile({{planted.kind, planted.dataFile, attributeFile}}));
        EXPECT_EQ(GetRevision(), revision + 1);
        EXPECT_EQ(*session_.Get(object, CKA_LABEL), ToBytes("named"));

        Restart();
        const CK_OBJECT_HANDLE reread = session_.FindOne({{CKA_LABEL, "named"}});
        EXPECT_EQ(C_DestroyObject(session_, reread), CKR_OK);
        EXPECT_THAT(sim::ListFiles(), testing::ElementsAre(0, index));
    }
}

TEST_F(DamagedFiles, AHalfLoadedObjectCanOnlyBeListedAndDestroyed) {
    // The number is the file to damage: 1 holds the certificate's value and 2 its attributes.
    // Either one leaves the certificate half loaded. The 37 labels are one more than the 36 that a
    // later test accepts.
    const std::pair<uint8_t, Bytes> cases[] = {
        {1, {}},
        {1, File({})},
        {1, FromHex("0200 0900 44")},
        {2, FromHex("0200 0900 0300")},
        {2, File(FromHex("0300 01"))},
        {2, File(FromHex("0300 0200 4C"))},
        {2, File(FromHex("FF8E 0300 030000"))},
        {2, AttributeFile({FlagWord(0x403)})},
        {2, AttributeFile({{CKA_MODULUS, "n"}})},
        {2, AttributeFile({{CKA_START_DATE, "2024"}})},
        {2, AttributeFile({{CKA_CERTIFICATE_CATEGORY, Bytes(8)}})},
        {2, RepeatedLabel(37)},
        {2, FromHex("0100 0000")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(&entry - cases);
        StartWith({});
        AddObject({kCertificate, 1, 2}, {FlagWord(3)}, ToBytes("DER"));
        AddObject({kData, 3, 4}, {{CKA_LABEL, "sound"}}, {});
        Plant(entry.first, entry.second);
        const Files before = GetFiles();

        // The index is sound, so the object is still found by its class, although its contents
        // cannot be trusted for a change or a copy.
        const CK_OBJECT_HANDLE damaged = session_.FindOne(AllCertificates());
        EXPECT_EQ(session_.Set(damaged, {{CKA_LABEL, "new"}}), CKR_DEVICE_ERROR);
        EXPECT_EQ(session_.Copy(damaged).rv, CKR_DEVICE_ERROR);
        EXPECT_EQ(GetFiles(), before);
        EXPECT_EQ(C_DestroyObject(session_, damaged), CKR_OK);
        // Only files 1 and 2 of the damaged certificate go. The neighbour in files 3 and 4 stays,
        // and so does the index.
        EXPECT_THAT(sim::ListFiles(), testing::ElementsAre(0, 3, 4, 126));
        session_.FindOne({{CKA_LABEL, "sound"}});
    }
}

TEST_F(DamagedFiles, AHalfLoadedKeyIsNoKeyAndKeepsItsSecret) {
    Must(session_.Create(GostKey().With({{CKA_SENSITIVE, true}})).rv);
    Plant(129, File(FromHex("0300 01")));
    Restart();
    const CK_OBJECT_HANDLE key = session_.FindOne({{CKA_CLASS, CKO_SECRET_KEY}});
    EXPECT_EQ(session_.Encrypt(CKM_GOST28147_ECB, key, Bytes(8)).rv, CKR_DEVICE_ERROR);
    // With its attributes unreadable, the key must still answer as a sensitive one, and not fall
    // back to giving its value away.
    EXPECT_EQ(session_.Get(key, CKA_VALUE).rv, CKR_ATTRIBUTE_SENSITIVE);
    EXPECT_EQ(C_DestroyObject(session_, key), CKR_OK);
}

TEST_F(DamagedFiles, ThirtySixAttributesAreNotTooMany) {
    AddObject({kData, 1, 2}, {}, {});
    Plant(2, RepeatedLabel(36));
    // A half-loaded object refuses to be copied, so CKR_OK proves that the object was loaded in
    // full, at the limit and with its label repeated.
    EXPECT_EQ(session_.Copy(session_.FindOne({{CKA_LABEL, "L"}})).rv, CKR_OK);
}

TEST_F(DamagedFiles, ADamagedReadingNeverReplacesASoundOne) {
    const CK_OBJECT_HANDLE certificate = *session_.Create(FullCertificateTemplate());
    // Unlike the half-loaded certificates above, this one was already known in full before its
    // attribute file was damaged. It must keep its handle and its attributes.
    Plant(2, File(FromHex("0300 01")));
    EXPECT_EQ(session_.FindOne(FullCertificateTemplate()), certificate);
}

TEST_F(DamagedFiles, ADamagedValueFailsOnlyItsOwnReading) {
    AddObject({kData, 1, 2}, {{CKA_LABEL, "note"}}, {});
    Plant(1, FromHex("0200 0900 44"));
    const CK_OBJECT_HANDLE note = session_.FindOne({{CKA_LABEL, "note"}});
    // A copy needs the value and fails with it, but setting a new value replaces the file without
    // needing the old content, so the object can be mended.
    EXPECT_EQ(session_.Get(note, CKA_VALUE).rv, CKR_DEVICE_ERROR);
    EXPECT_EQ(session_.Copy(note).rv, CKR_DEVICE_ERROR);
    EXPECT_EQ(session_.Set(note, {{CKA_VALUE, "repaired"}}), CKR_OK);
    EXPECT_EQ(sim::PeekFile(1), File(ToBytes("repaired")));
}

TEST_F(DamagedFiles, NoRecordMakesAPrivateObjectPublicOrAStoredOneTransient) {
    // Files 128 and 129 lie in the private area, and that decides, whatever the attribute records
    // claim.
    AddObject({kData, 128, 129}, {{CKA_PRIVATE, false}, {CKA_TOKEN, false}}, ToBytes("secret"));
    ExpireCaches();
    ExpectAttributes(session_.FindOne(AllData()), {{CKA_PRIVATE, true}, {CKA_TOKEN, true}});
}

TEST_F(DamagedFiles, ARevisionOfTheWrongSizeFailsSearchesAndChanges) {
    const CK_OBJECT_HANDLE note = *session_.Create(DataTemplate());
    const Files before = GetFiles();
    sim::PlantFile(kRevisionFile, Bytes(5, 1));
    ExpireCaches();
    EXPECT_EQ(session_.Find(AllData()).rv, CKR_FUNCTION_FAILED);
    EXPECT_EQ(C_DestroyObject(session_, note), CKR_FUNCTION_FAILED);
    // GetFiles does not include the revision file, so this compares the object and its index,
    // which the failed destruction must not have touched.
    EXPECT_EQ(GetFiles(), before);
}

TEST_F(DamagedFiles, ARevisionOfTheWrongSizeFailsEachLoginAlike) {
    Must(C_CloseSession(session_));
    sim::PlantFile(kRevisionFile, Bytes(3, 1));
    const Session session = *Session::Open();
    // A first failure that left the user logged in would show in the second attempt as
    // CKR_USER_ALREADY_LOGGED_IN.
    for (int attempt = 1; attempt <= 2; ++attempt) EXPECT_EQ(session.Login(), CKR_FUNCTION_FAILED) << attempt;
}

}  // namespace
}  // namespace test
