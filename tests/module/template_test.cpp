// How the module reads a host's templates, and writes attributes into them.
#include <thread>

#include "tests/common/meeting.h"
#include "tests/host/fixture.h"
#include "tests/host/objects.h"

namespace test {
namespace {

using Templates = TokenTest;

TEST_F(Templates, AMalformedOneCreatesNothing) {
    // The value is 16 bytes in each case, so only the key type differs between the three.
    const auto sessionKey = [](CK_KEY_TYPE theType) -> Template {
        return {{CKA_CLASS, CKO_SECRET_KEY}, {CKA_KEY_TYPE, theType}, {CKA_TOKEN, false}, {CKA_VALUE, Bytes(16, 1)}};
    };
    // Some refusals depend on order or detail. A label given twice is inconsistent even with equal
    // values. A key type of one byte is refused for its length, although a data object has no key
    // type; with a proper length, the type itself is refused. The value of 0x10001 bytes, one more
    // than 65,536, fails as a lack of memory even for a session object.
    const std::pair<Template, CK_RV> cases[] = {
        {{{CKA_LABEL, "no class"}}, CKR_TEMPLATE_INCOMPLETE},
        {{{CKA_CLASS, CKO_HW_FEATURE}}, CKR_TEMPLATE_INCOMPLETE},
        {{{CKA_CLASS, CKO_PRIVATE_KEY}}, CKR_TEMPLATE_INCOMPLETE},
        {{{CKA_LABEL, "a"}, {CKA_CLASS, CKO_DATA}, {CKA_LABEL, "a"}}, CKR_TEMPLATE_INCONSISTENT},
        {{{CKA_CLASS, Bytes(sizeof(CK_ULONG) * 2)}}, CKR_ATTRIBUTE_VALUE_INVALID},
        {AllData().With({{CKA_KEY_TYPE, Bytes(1)}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {AllData().With({{CKA_KEY_TYPE, 5}}), CKR_ATTRIBUTE_TYPE_INVALID},
        {AllData().With({{CKA_COPYABLE, Bytes(2)}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {AllData().With({{CKA_TOKEN, ""}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {AllData().With({{CKA_TOKEN, false}, {CKA_VALUE, Bytes(0x10001)}}), CKR_DEVICE_MEMORY},
        // Key types that no class knows.
        {sessionKey(CKK_DES), CKR_ATTRIBUTE_VALUE_INVALID},
        {sessionKey(CKK_AES), CKR_ATTRIBUTE_VALUE_INVALID},
        {sessionKey(CKK_GENERIC_SECRET), CKR_ATTRIBUTE_VALUE_INVALID},
    };
    // The difference of the pointers is the index of the case, which a failure prints.
    for (const auto& entry : cases) EXPECT_EQ(session_.Create(entry.first).rv, entry.second) << &entry - cases;
    EXPECT_EQ(*session_.Find(AllData()), Handles());
}

// The setting relaxes two rules: an empty CKA_TOKEN, refused without it, counts as false, and a
// byte of 2 is stored as plain true. Two bytes are still refused.
TEST_F(Templates, AnyByteButZeroIsTrueAndNoByteIsFalseForMozilla) {
    Restart("MozillaNSSCompatibility=true");
    const CK_OBJECT_HANDLE note = *session_.Create(AllData().With({{CKA_PRIVATE, Bytes{2}}, {CKA_TOKEN, ""}}));
    ExpectAttributes(note, {{CKA_PRIVATE, true}, {CKA_TOKEN, false}});
    EXPECT_EQ(session_.Find({{CKA_TOKEN, Bytes(2)}}).rv, CKR_ATTRIBUTE_VALUE_INVALID);
}

// The blank date that C_Finalize freed is made again by whichever of two threads needs it first.
TEST_F(Templates, ABlankDateIsMadeAgainForTwoThreadsAtOnce) {
    // A token object, so it is still there after each Restart and can be found again.
    Must(session_.Create(CertificateTemplate()).rv);
    for (int round = 0; round < 5; ++round) {
        Restart();
        const CK_OBJECT_HANDLE certificate = session_.FindOne(AllCertificates());
        // Holds both threads until each has arrived, so that their first reads of the date after
        // the restart come as close together as possible.
        Meeting start(2);
        // A session serves one thread at a time.
        const auto readBlankDate = [&](const Session& theSession) {
            ASSERT_TRUE(start.ArriveAndWait());
            EXPECT_EQ(*theSession.Get(certificate, CKA_END_DATE), Bytes());
        };
        // The second session is opened on this thread, before the other one starts. The lambda
        // holds the meeting and the certificate by reference, so the join must come before the
        // round ends.
        std::thread other(readBlankDate, *Session::Open());
        readBlankDate(session_);
        other.join();
    }
}

TEST_F(Templates, ALengthWithoutAValueIsRefusedAsInput) {
    CK_OBJECT_HANDLE note = *session_.Create(DataTemplate());
    CK_OBJECT_CLASS data = CKO_DATA;
    // The label claims five bytes but points nowhere. The class comes second, so the calls that
    // pass one entry see only the label, while C_CreateObject gets a class too and can fail only
    // for the label.
    CK_ATTRIBUTE entries[] = {{CKA_LABEL, nullptr, 5}, {CKA_CLASS, &data, sizeof data}};
    EXPECT_EQ(C_SetAttributeValue(session_, note, entries, 1), CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(C_CopyObject(session_, note, entries, 1, &note), CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(C_CreateObject(session_, entries, 2, &note), CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(C_FindObjectsInit(session_, entries, 1), CKR_ATTRIBUTE_VALUE_INVALID);

    // A null pointer with length 0 is a proper empty value, and clears the label.
    entries[0].ulValueLen = 0;
    EXPECT_EQ(C_SetAttributeValue(session_, note, entries, 1), CKR_OK);
    ExpectAttributes(note, {{CKA_LABEL, ""}});
}

// One call meets five situations: a buffer too short, an attribute the object lacks, an exact fit,
// room to spare, and a mere question for the length. The dashes show which bytes were written.
TEST_F(Templates, EveryEntryIsAnsweredAndTheFirstRefusalIsReturned) {
    const CK_OBJECT_HANDLE note = *session_.Create(DataTemplate());
    std::string tooShort = "---";
    std::string unknown = "-";
    std::string exact = "----";
    std::string roomy = "-----";
    CK_ATTRIBUTE entries[] = {{CKA_LABEL, tooShort.data(), 3},
                              {CKA_ID, unknown.data(), 1},
                              {CKA_APPLICATION, exact.data(), 4},
                              {CKA_OBJECT_ID, roomy.data(), 5},
                              {CKA_VALUE, nullptr, CK_UNAVAILABLE_INFORMATION}};
    EXPECT_EQ(C_GetAttributeValue(session_, note, entries, 5), CKR_BUFFER_TOO_SMALL);
    // The short buffer is untouched, not filled with part of the label. "mail" fits exactly, and
    // "1.2" leaves the last two dashes of its five bytes alone.
    EXPECT_EQ(tooShort + unknown + exact + roomy, "----mail1.2--");
    std::vector<CK_ULONG> lengths;
    for (const CK_ATTRIBUTE& entry : entries) lengths.push_back(CK_ULONG{entry.ulValueLen});
    // A short buffer gets the length it needs, 4, and the missing attribute gets
    // CK_UNAVAILABLE_INFORMATION. The roomy entry shrinks from 5 to the 3 bytes written.
    EXPECT_THAT(lengths, testing::ElementsAre(4, CK_UNAVAILABLE_INFORMATION, 4, 3, 5));

    entries[1] = {CKA_ID, nullptr, 0};
    entries[2].ulValueLen = 1;
    // The same two kinds of refusal in the other order: the missing attribute now comes before the
    // short buffer, so its code is the one returned.
    EXPECT_EQ(C_GetAttributeValue(session_, note, entries + 1, 2), CKR_ATTRIBUTE_TYPE_INVALID);
}

// Each pair makes the same bad call, first with a handle that is no session, then with a real one.
// Only the second may complain of the arguments.
TEST_F(Templates, ACallThatChangesObjectsChecksItsSessionBeforeItsArguments) {
    EXPECT_EQ(C_CreateObject(session_ + 1, nullptr, 0, nullptr), CKR_SESSION_HANDLE_INVALID);
    EXPECT_EQ(C_CreateObject(session_, nullptr, 0, nullptr), CKR_ARGUMENTS_BAD);
    EXPECT_EQ(C_SetAttributeValue(session_ + 1, 0, nullptr, 0), CKR_SESSION_HANDLE_INVALID);
    EXPECT_EQ(C_SetAttributeValue(session_, 0, nullptr, 0), CKR_ARGUMENTS_BAD);
    EXPECT_EQ(C_DestroyObject(session_ + 1, 0), CKR_SESSION_HANDLE_INVALID);
    // There is no pointer to check here, so the first complaint after the session is about the
    // object handle 0.
    EXPECT_EQ(C_DestroyObject(session_, 0), CKR_OBJECT_HANDLE_INVALID);
}

}  // namespace
}  // namespace test
