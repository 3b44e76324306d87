// Keeping in step with another process that uses the same token.
#include "tests/host/fixture.h"
#include "tests/host/objects.h"
#include "tests/host/planted.h"

namespace test {
namespace {

using namespace planted;

class Refresh : public TokenTest {
protected:
    /// An object that this process has made, in an area that it has listed since.
    CK_OBJECT_HANDLE MakeListed(const Template& theTemplate) const {
        const CK_OBJECT_HANDLE object = *session_.Create(theTemplate);
        // The search without conditions makes the module list the areas, so that later changes
        // meet a listing it already holds.
        Must(session_.Find({}).rv);
        return object;
    }

    // Works on the simulated token directly, so the module is not told. It suits tests whose
    // public object lies in files 1 and 2, and it empties the whole public index.
    static void DestroyElsewhere() {
        sim::EraseFile(1);
        sim::EraseFile(2);
        ChangeFile(kPublicIndex, IndexFile({}));
    }

    // Taking the commands empties the log, so each call counts only the reads since the last one.
    static auto CountReads() { return std::ranges::count(TakeCommands(), kRead); }
};

TEST_F(Refresh, SeesNewObjectsInBothAreasWhenTheRevisionIsFiveSecondsOld) {
    const CK_OBJECT_HANDLE own = MakeListed(DataTemplate());
    AddObject({kData, 3, 4}, {{CKA_LABEL, "public"}}, ToBytes("one"));
    AddObject({kData, 128, 129}, {{CKA_LABEL, "private"}}, ToBytes("two"));
    // At exactly five seconds the revision is still believed, so neither new object shows. One
    // millisecond more, 5.001 seconds, makes the module read it again.
    AdvanceClock(std::chrono::seconds(5));
    EXPECT_EQ(*session_.Find(AllData()), Handles{own});

    AdvanceClock(std::chrono::milliseconds(1));
    ExpectAttributes(session_.FindOne({{CKA_LABEL, "public"}, {CKA_PRIVATE, false}}), {{CKA_VALUE, "one"}});
    ExpectAttributes(session_.FindOne({{CKA_LABEL, "private"}}), {{CKA_VALUE, "two"}, {CKA_PRIVATE, true}});
    // Listing the area again must not give known objects new handles.
    EXPECT_EQ(session_.FindOne(DataTemplate()), own);
}

TEST_F(Refresh, AChangedObjectKeepsItsHandleAndItsRestrictions) {
    const CK_OBJECT_HANDLE note = MakeListed(DataTemplate().With({{CKA_COPYABLE, false}}));
    WriteObject({kData, 1, 2}, {FlagWord(2), {CKA_LABEL, "theirs"}, {CKA_APPLICATION, "web"}}, ToBytes("new"));
    ExpireCaches();
    // The object is known by its class and files, which have not changed, so the new contents
    // arrive under the old handle.
    EXPECT_EQ(session_.FindOne(AllData()), note);
    // The rewritten record gives no CKA_OBJECT_ID, so that attribute reads as empty.
    ExpectAttributes(note, {{CKA_LABEL, "theirs"},
                            {CKA_APPLICATION, "web"},
                            {CKA_OBJECT_ID, ""},
                            {CKA_VALUE, "new"},
                            {CKA_MODIFIABLE, false},
                            {CKA_COPYABLE, false}});
}

TEST_F(Refresh, AnObjectMadeWithoutAValueSeesOneSetSince) {
    const CK_OBJECT_HANDLE note = MakeListed(AllData());
    // Only the value's file is written. The module must not take its earlier finding, that there
    // is no value, as final.
    ChangeFile(1, File(ToBytes("theirs")));
    ExpireCaches();
    EXPECT_EQ(session_.FindOne({{CKA_VALUE, "theirs"}}), note);
}

TEST_F(Refresh, ACertificateInheritsNothingFromTheOneThatHadItsFiles) {
    AddObject({kCertificate, 1, 2},
              {FlagWord(7),
               {CKA_CERTIFICATE_CATEGORY, Bytes{2, 0, 0, 0}},
               {CKA_CHECK_VALUE, "chk"},
               {CKA_HASH_OF_ISSUER_PUBLIC_KEY, "hi"}},
              ToBytes("root"));
    ExpireCaches();
    // This search reads the first certificate in full, so that there are attributes which the
    // second could inherit.
    const CK_OBJECT_HANDLE certificate = session_.FindOne({{CKA_TRUSTED, true}, {CKA_CERTIFICATE_CATEGORY, 2}});

    // The new record names none of the optional attributes, so each must fall back to its default.
    // The category, for one, goes from 2 to 0 and does not stay at 2.
    WriteObject({kCertificate, 1, 2}, {FlagWord(3)}, ToBytes("forged"));
    ExpireCaches();
    EXPECT_EQ(session_.FindOne(AllCertificates()), certificate);
    ExpectAttributes(certificate, {{CKA_VALUE, "forged"},
                                   {CKA_TRUSTED, false},
                                   {CKA_CERTIFICATE_CATEGORY, CK_ULONG{0}},
                                   {CKA_CHECK_VALUE, ""},
                                   {CKA_HASH_OF_ISSUER_PUBLIC_KEY, ""}});
}

TEST_F(Refresh, DropsWhatWasDestroyedAndNothingElse) {
    const CK_OBJECT_HANDLE gone = MakeListed(DataTemplate());
    // Lies in the private area, whose index DestroyElsewhere leaves alone.
    const CK_OBJECT_HANDLE secret = MakeListed(DataTemplate().With({{CKA_PRIVATE, true}}));
    // A session object has no files, so a listing that does not name it says nothing about it.
    const CK_OBJECT_HANDLE transient = MakeListed(DataTemplate().With({{CKA_TOKEN, false}}));
    DestroyElsewhere();
    ExpireCaches();
    EXPECT_EQ(*session_.Find(AllData().With({{CKA_PRIVATE, false}})), Handles{transient});
    EXPECT_EQ(session_.Get(gone, CKA_LABEL).rv, CKR_OBJECT_HANDLE_INVALID);
    ExpectAttributes(secret, DataTemplate());
}

TEST_F(Refresh, AStaleHandleNeverReachesTheObjectThatTookItsFiles) {
    using Use = CK_RV (*)(const Session&, CK_OBJECT_HANDLE);
    const Use uses[] = {
        [](const Session& session, CK_OBJECT_HANDLE stale) {
            return session.Set(stale, {{CKA_VALUE, "mine"}});
        },
        [](const Session& session, CK_OBJECT_HANDLE stale) { return C_DestroyObject(session, stale); },
        [](const Session& session, CK_OBJECT_HANDLE stale) { return session.Get(stale, CKA_VALUE).rv; },
        [](const Session& session, CK_OBJECT_HANDLE stale) { return session.Copy(stale).rv; },
    };
    // Taken by reference, because the trace works out the number of the case from its address
    // within the array.
    for (const Use& use : uses) {
        SCOPED_TRACE(&use - uses);
        StartWith({});
        // The data object is found once to get its handle, then destroyed behind the module's
        // back, and a certificate takes over files 1 and 2. The handle now points at files of
        // another class.
        AddObject({kData, 1, 2}, {}, ToBytes("value"));
        ExpireCaches();
        const CK_OBJECT_HANDLE stale = session_.FindOne(AllData());
        DestroyElsewhere();
        AddObject({kCertificate, 1, 2}, {FlagWord(3)}, ToBytes("DER"));
        // A change of this process's own must not pass for having seen theirs.
        Must(session_.Create(CertificateTemplate()).rv);

        // The refusal alone is not enough: a call that wrote or erased something before it refused
        // would show up as a difference here.
        const Files before = GetFiles();
        EXPECT_EQ(use(session_, stale), CKR_OBJECT_HANDLE_INVALID);
        EXPECT_EQ(GetFiles(), before);
    }
}

TEST_F(Refresh, AStaleHandleNeverReachesANewObjectOfThisProcess) {
    const CK_OBJECT_HANDLE stale = MakeListed(DataTemplate());
    DestroyElsewhere();
    // The caches are not expired, so the creation itself has to cope with a listing that still
    // names the destroyed object.
    const CK_OBJECT_HANDLE fresh = *session_.Create(DataTemplate());
    EXPECT_EQ(C_DestroyObject(session_, stale), CKR_OBJECT_HANDLE_INVALID);
    EXPECT_EQ(session_.FindOne(DataTemplate()), fresh);
}

TEST_F(Refresh, AChangeKeepsWhatTheOtherProcessHasJustChanged) {
    const CK_OBJECT_HANDLE note = MakeListed(DataTemplate());
    WriteObject({kData, 1, 2}, {FlagWord(3), {CKA_APPLICATION, "web"}}, ToBytes("theirs"));
    // The set is made on an outdated view. It must read the object anew and change the label
    // alone, or it would write back the old application and value.
    Must(session_.Set(note, {{CKA_LABEL, "mine"}}));
    Restart();
    // The search is the check. One object must have all three attributes, and the restart before
    // it makes the module read them from the token.
    session_.FindOne({{CKA_LABEL, "mine"}, {CKA_APPLICATION, "web"}, {CKA_VALUE, "theirs"}});
}

TEST_F(Refresh, ReadsNothingAgainThatItKnows) {
    // An empty area is known too.
    Must(session_.Find(AllData()).rv);
    // Spoils the index of an area that the module has already found empty. A needless second
    // listing would fail on it and give itself away.
    sim::PlantFile(kPrivateIndex, ToBytes("would fail a listing"));

    const CK_OBJECT_HANDLE note = *session_.Create(DataTemplate());
    Must(session_.Set(note, {{CKA_LABEL, "new"}}));
    // Changes of this process's own are entered in what it remembers, so they must not lead to a
    // new reading either.
    Must(C_DestroyObject(session_, *session_.Copy(note)));
    TakeCommands();
    EXPECT_EQ(session_.FindOne({{CKA_VALUE, "value"}}), note);
    EXPECT_THAT(TakeCommands(), testing::IsEmpty());

    ExpireCaches();
    // The revision is read once more and has not changed, which is enough to keep the whole
    // listing.
    EXPECT_EQ(session_.FindOne({{CKA_VALUE, "value"}}), note);
    EXPECT_EQ(CountReads(), 1) << "the revision";
}

TEST_F(Refresh, ReadsAValueOnlyWhenAskedAndKeepsOtherProcessesOutWhileItReads) {
    Must(session_.Create(DataTemplate().With({{CKA_VALUE, Bytes(5000, 'v')}})).rv);
    Restart();
    TakeCommands();
    int unguardedReads = 0;
    // Counts the reads sent while no transaction is open, when another process could change the
    // files between two of them.
    sim::BeforeApdu(sim::kEveryApdu, [&](const sim::Exchange& exchange) {
        if (exchange.command == kRead && sim::GetUsage().transactions == 0) ++unguardedReads;
    });
    const CK_OBJECT_HANDLE note = session_.FindOne(AllData());
    EXPECT_EQ(CountReads(), 3) << "the revision, the index and the attributes";
    EXPECT_EQ(*session_.Get(note, CKA_VALUE), Bytes(5000, 'v'));
    // 5000 bytes are too many for one answer, so the value comes in a series of reads. A second
    // request is then answered from memory.
    EXPECT_GT(CountReads(), 10);
    EXPECT_EQ(*session_.Get(note, CKA_VALUE), Bytes(5000, 'v'));
    EXPECT_EQ(CountReads(), 0);

    // The hook refers to the local counter and must be gone before the test returns.
    sim::ClearHooks();
    EXPECT_EQ(unguardedReads, 0);
    // The transaction must also have ended, or other processes would stay locked out.
    EXPECT_EQ(sim::GetUsage().transactions, 0U);
}

}  // namespace
}  // namespace test
