// Data objects.
#include "tests/host/fixture.h"
#include "tests/host/objects.h"
#include "tests/host/planted.h"

namespace test {
namespace {

using DataObject = TokenTest;

TEST_F(DataObject, LivesOnTheTokenUntilItIsDestroyed) {
    // Both rounds use the same CKA_APPLICATION, by which the note is looked up, so the private
    // round relies on the public one having destroyed its note.
    for (const bool isPrivate : {false, true}) {
        const Template note{{CKA_CLASS, CKO_DATA},     {CKA_PRIVATE, isPrivate}, {CKA_LABEL, "note"},
                            {CKA_APPLICATION, "mail"}, {CKA_OBJECT_ID, "1.2"},   {CKA_VALUE, "first"}};
        // Both new values are longer than the old ones: the label grows from 4 to 7 characters,
        // the value from 5 to 16.
        const Template change{{CKA_LABEL, "changed"}, {CKA_VALUE, "the second value"}};
        ASSERT_EQ(session_.Set(*session_.Create(note), change), CKR_OK);

        Restart();
        const CK_OBJECT_HANDLE found = session_.FindOne({{CKA_APPLICATION, "mail"}});
        // CKA_TOKEN is not named at creation, so this also shows that a data object goes to the
        // token by default.
        ExpectAttributes(found, note.With(change).With({{CKA_TOKEN, true}}));
        ASSERT_EQ(C_DestroyObject(session_, found), CKR_OK);

        // After this restart the empty search speaks for the token itself, not for what the module
        // remembered of the destruction.
        Restart();
        EXPECT_EQ(*session_.Find({{CKA_CLASS, CKO_DATA}}), Handles());
    }
}

TEST_F(DataObject, NeedsNothingButItsClass) {
    const Template defaults{{CKA_TOKEN, true}, {CKA_PRIVATE, false},  {CKA_MODIFIABLE, true}, {CKA_COPYABLE, true},
                            {CKA_LABEL, ""},   {CKA_APPLICATION, ""}, {CKA_OBJECT_ID, ""},    {CKA_VALUE, ""}};
    ExpectAttributes(*session_.Create({{CKA_CLASS, CKO_DATA}}), defaults);
    Restart();
    ExpectAttributes(session_.FindOne(AllData()), defaults);
}

TEST_F(DataObject, RefusesAChangeOfWhatIsFixedAndThenChangesNothing) {
    // Some entries repeat what the token object already has, such as CKA_CLASS and CKA_TOKEN:
    // naming a fixed attribute is refused even when its value would stay the same.
    const Template fixed{{CKA_CLASS, CKO_DATA},   {CKA_TOKEN, true},    {CKA_PRIVATE, false},
                         {CKA_MODIFIABLE, false}, {CKA_COPYABLE, true}, {CKA_ID, "id"}};
    for (const bool onToken : {true, false}) {
        SCOPED_TRACE(onToken ? "token object" : "session object");
        const CK_OBJECT_HANDLE note = *session_.Create(DataTemplate().With({{CKA_TOKEN, onToken}}));
        const planted::Files before = planted::GetFiles();
        for (const Attribute& entry : fixed) {
            // The refused entry stands between two permitted ones. A Set that applied entries as
            // it went would leave the label behind, and one that skipped the bad entry would leave
            // the value as well.
            EXPECT_EQ(session_.Set(note, {{CKA_LABEL, "new"}, entry, {CKA_VALUE, "new"}}), CKR_ATTRIBUTE_READ_ONLY)
                << entry.type;
            ExpectAttributes(note, DataTemplate());
        }
        EXPECT_EQ(planted::GetFiles(), before);
        // The next change that goes through brings nothing of the refused ones along.
        Must(session_.Set(note, {{CKA_APPLICATION, "news"}}));
    }
    // The session object ends here, so the search meets the token object alone.
    Restart();
    ExpectAttributes(session_.FindOne(AllData()), DataTemplate().With({{CKA_APPLICATION, "news"}}));
}

TEST_F(DataObject, KeepsItsRestrictions) {
    // One restriction is set on an existing object and the other at creation, and both have to
    // survive the restart.
    Must(session_.Set(*session_.Create(DataTemplate().With({{CKA_LABEL, "single"}})), {{CKA_COPYABLE, false}}));
    Must(session_.Create(DataTemplate().With({{CKA_MODIFIABLE, false}})).rv);

    Restart();
    EXPECT_EQ(session_.Copy(session_.FindOne({{CKA_LABEL, "single"}})).rv, CKR_COPY_PROHIBITED);
    const CK_OBJECT_HANDLE frozen = session_.FindOne(AllData().With({{CKA_MODIFIABLE, false}}));
    EXPECT_EQ(session_.Set(frozen, {{CKA_LABEL, "thawed"}}), CKR_ATTRIBUTE_READ_ONLY);
    ExpectAttributes(frozen, DataTemplate());
    // CKA_MODIFIABLE guards the attributes only; the object can still be destroyed.
    EXPECT_EQ(C_DestroyObject(session_, frozen), CKR_OK);
}

TEST_F(DataObject, ACopyIsStoredOnceAndOutlivesItsSource) {
    Must(session_.Create(DataTemplate()).rv);
    Restart();  // The copy has to fetch a value that was never read.
    const CK_OBJECT_HANDLE source = session_.FindOne(AllData());
    // A copy may choose CKA_PRIVATE and CKA_MODIFIABLE anew, although Set refuses both on an
    // existing object.
    const Template change{{CKA_PRIVATE, true}, {CKA_MODIFIABLE, false}, {CKA_LABEL, "copy"}};
    Must(session_.Copy(source, change).rv);
    ExpectAttributes(source, DataTemplate());
    // The private copy has files 128 and 129, and its index holds that one entry. A copy saved
    // twice would show as a further file or entry.
    EXPECT_THAT(sim::ListFiles(), testing::ElementsAre(0, 1, 2, 126, 128, 129, 179));
    EXPECT_EQ(sim::PeekFile(planted::kPrivateIndex), planted::IndexFile({{planted::kData, 128, 129}}));

    Must(C_DestroyObject(session_, source));
    Restart();
    ExpectAttributes(session_.FindOne(AllData()), DataTemplate().With(change));
}

TEST_F(DataObject, ARefusedCopyLeavesNothing) {
    const CK_OBJECT_HANDLE source = *session_.Create(DataTemplate());
    const planted::Files before = planted::GetFiles();
    EXPECT_EQ(session_.Copy(source, AllData()).rv, CKR_ATTRIBUTE_TYPE_INVALID);
    EXPECT_EQ(session_.Copy(source, {{CKA_ID, "id"}}).rv, CKR_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(*session_.Find(AllData()), Handles{source});
    EXPECT_EQ(planted::GetFiles(), before);
}

TEST_F(DataObject, ASessionObjectNeverReachesTheTokenAndEndsWithItsSession) {
    const planted::Files before = planted::GetFiles();
    const uint32_t revision = planted::GetRevision();
    const Session other = *Session::Open();
    const CK_OBJECT_HANDLE note = *other.Create(DataTemplate().With({{CKA_TOKEN, false}}));
    // The note belongs to the other session, but this copy is made through session_ and therefore
    // stays when the other one closes.
    const CK_OBJECT_HANDLE copy = *session_.Copy(note);
    // The change comes after the first copy and before the second: the first keeps the template's
    // value, the second takes "changed".
    Must(session_.Set(note, {{CKA_VALUE, "changed"}}));
    EXPECT_EQ(*other.Get(note, CKA_VALUE), ToBytes("changed"));
    EXPECT_EQ(planted::GetFiles(), before);
    EXPECT_EQ(planted::GetRevision(), revision);

    const CK_OBJECT_HANDLE kept = *other.Copy(note, {{CKA_TOKEN, true}});
    // This third copy is a session object of the other session again. It has to vanish with the
    // note, so that two handles remain.
    Must(other.Copy(kept, {{CKA_TOKEN, false}}).rv);
    Must(C_CloseSession(other));
    EXPECT_EQ(*session_.Find(AllData()), (Handles{copy, kept}));
    ExpectAttributes(copy, DataTemplate().With({{CKA_TOKEN, false}}));

    Restart();
    ExpectAttributes(session_.FindOne(AllData()), {{CKA_VALUE, "changed"}});
}

TEST_F(DataObject, ItsSizeIsThatOfItsFilesAndSixteenBytesForEach) {
    const auto sizeOf = [&](const Template& attributes) {
        // Starting from 1 shows that the 0 expected of a session object was written by the call.
        CK_ULONG size = 1;
        Must(C_GetObjectSize(session_, *session_.Create(AllData().With(attributes)), &size));
        return size;
    };
    // A value of 896 bytes takes 900 in its file, 4 more than its content. The label of 44 adds 48
    // to the 12 bytes that the other file takes without one.
    EXPECT_EQ(sizeOf({{CKA_VALUE, Bytes(896)}, {CKA_LABEL, Bytes(44)}}), 16 + 900 + 16 + 60);
    EXPECT_EQ(sizeOf({}), 16 + 0 + 16 + 12);
    // A session object has no files, so not even the 16 bytes for each are counted.
    EXPECT_EQ(sizeOf({{CKA_VALUE, Bytes(896)}, {CKA_TOKEN, false}}), 0);
}

}  // namespace
}  // namespace test
