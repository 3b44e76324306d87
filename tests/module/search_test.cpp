// C_FindObjectsInit, C_FindObjects and C_FindObjectsFinal.
#include <functional>

#include "tests/host/fixture.h"
#include "tests/host/objects.h"

namespace test {
namespace {

// Exercises object searches: which objects a template matches, how the handles are paged out, what
// a refused search leaves behind, and what is hidden without the user's login. Make creates data
// objects that differ from a common template by the given changes, and Next fetches one page of a
// search that a test has started itself. Other tests go through session_.Find, which returns the
// whole result at once. Expected handles are listed in order of creation, so that order matters in
// each comparison.
class Search : public TokenTest {
protected:
    CK_OBJECT_HANDLE Make(const Template& theChange) const { return *session_.Create(DataTemplate().With(theChange)); }

    Result<Handles> Next(CK_ULONG theMost) const {
        // One place more than asked for, so that a count of zero still comes with a valid pointer
        // and the refusal can be laid to the count.
        Handles found(theMost + 1);
        // Stays zero if the call fails without setting it, which makes the returned list empty.
        CK_ULONG count = 0;
        const CK_RV rv = C_FindObjects(session_, found.data(), theMost, &count);
        found.resize(count);
        return {rv, found};
    }
};

TEST_F(Search, NeedsEveryEntryToMatchExactly) {
    const CK_OBJECT_HANDLE plain = Make({});
    // "mails" begins with "mail", so a search that compared only the length of its own value would
    // wrongly find this object too.
    const CK_OBJECT_HANDLE longer = Make({{CKA_APPLICATION, "mails"}, {CKA_TOKEN, false}});
    const CK_OBJECT_HANDLE secret = Make({{CKA_PRIVATE, true}, {CKA_VALUE, "other"}, {CKA_OBJECT_ID, ""}});
    const CK_OBJECT_HANDLE certificate = *session_.Create(CertificateTemplate().With({{CKA_LABEL, "note"}}));
    const std::pair<Template, Handles> cases[] = {
        {{}, {plain, longer, secret, certificate}},
        {AllData(), {plain, longer, secret}},
        {{{CKA_TOKEN, false}}, {longer}},
        {{{CKA_TOKEN, true}, {CKA_PRIVATE, false}}, {plain, certificate}},
        {{{CKA_PRIVATE, true}}, {secret}},
        {{{CKA_APPLICATION, "mail"}}, {plain, secret}},
        {{{CKA_APPLICATION, "mail"}, {CKA_VALUE, "value"}}, {plain}},
        {{{CKA_OBJECT_ID, ""}}, {secret}},
        {{{CKA_ID, ""}}, {certificate}},
        {{{CKA_MODULUS, ""}}, {}},
    };
    // The label is added to each template to keep the search to the four objects made here. The
    // loop variable is a reference into the array, so the subtraction gives the index of the case.
    for (const auto& entry : cases)
        EXPECT_EQ(*session_.Find(entry.first.With({{CKA_LABEL, "note"}})), entry.second) << &entry - cases;
}

TEST_F(Search, HandsOutWhatItFoundAtItsStartInRisingOrder) {
    // A braced list is evaluated from left to right, so the handles rise with the index.
    const Handles all{Make({}), Make({{CKA_PRIVATE, true}}), Make({{CKA_TOKEN, false}}), Make({}), Make({})};
    const Template data = AllData();
    Must(C_FindObjectsInit(session_, data.Data(), data.Count()));
    // A second start is refused and must not disturb the running search, whose pages are read
    // below.
    EXPECT_EQ(C_FindObjectsInit(session_, nullptr, 0), CKR_OPERATION_ACTIVE);
    // The new object must not appear in the pages, and the one destroyed next must still be handed
    // out: the list is fixed when the search starts.
    Make({});
    Must(C_DestroyObject(session_, all[3]));

    // The refused call must not move the position, since the next page still begins with the first
    // object.
    EXPECT_EQ(Next(0).rv, CKR_ARGUMENTS_BAD);
    EXPECT_EQ(*Next(2), (Handles{all[0], all[1]}));
    EXPECT_EQ(*Next(2), (Handles{all[2], all[3]}));
    EXPECT_EQ(*Next(2), Handles{all[4]});
    // An exhausted search answers with success and no handles. It stays active until
    // C_FindObjectsFinal, after which the same call is an error.
    EXPECT_EQ(*Next(2), Handles());
    EXPECT_EQ(C_FindObjectsFinal(session_), CKR_OK);
    EXPECT_EQ(Next(2).rv, CKR_OPERATION_NOT_INITIALIZED);
}

TEST_F(Search, ThatIsRefusedDoesNotStart) {
    Must(session_.Create(CertificateTemplate()).rv);
    // Each entry is tried as a template of its own. The date has four characters where a CK_DATE
    // takes eight.
    for (const Attribute& entry : Template{{CKA_CLASS, CKO_OTP_KEY}, {CKA_START_DATE, "2024"}}) {
        EXPECT_EQ(session_.Find({entry}).rv, CKR_ATTRIBUTE_VALUE_INVALID);
        // Had the refused start left a search active, this call would succeed and later searches
        // would be blocked.
        EXPECT_EQ(C_FindObjectsFinal(session_), CKR_OPERATION_NOT_INITIALIZED);
    }
}

// The security officer would learn the user's labels by guessing them one search at a time.
TEST_F(Search, LeavesOutEveryPrivateObjectWhileTheUserIsNotLoggedIn) {
    // Three ways to lose the user's rights; the last one logs the SO in with no logout before it.
    const std::pair<const char*, std::function<void()>> others[] = {
        {"nobody", [&] { Must(C_Logout(session_)); }},
        {"the SO after a logout",
         [&] {
             Must(C_Logout(session_));
             Must(session_.Login(CKU_SO, kSoPin));
         }},
        {"the SO in place of the user", [&] { Must(session_.Login(CKU_SO, kSoPin)); }},
    };
    // The user first searches either by class alone or by the full data template. What that search
    // has already read must not let a private object through later.
    for (const bool isValueRead : {false, true}) {
        for (const auto& [who, logIn] : others) {
            SCOPED_TRACE(who);
            StartWith({});
            Make({});
            Make({{CKA_PRIVATE, true}});
            Restart();
            const Handles both = *session_.Find(isValueRead ? DataTemplate() : AllData());
            // Stops here if an object is absent, because both[0] is used below as the public one.
            ASSERT_EQ(both.size(), 2U);

            logIn();
            EXPECT_EQ(*session_.Find(AllData()), Handles{both[0]});
            EXPECT_EQ(*session_.Find(DataTemplate()), Handles{both[0]});
            // Asking for private objects outright gives an empty result and no error, so the
            // answer does not reveal that one exists.
            EXPECT_EQ(*session_.Find({{CKA_PRIVATE, true}}), Handles());
        }
    }
}

TEST_F(Search, ListsPrivateObjectsOnceTheUserHasLoggedIn) {
    Make({{CKA_PRIVATE, true}});
    Restart();
    Must(C_Logout(session_));
    // This empty answer must not be remembered: the same search has to find the object after the
    // login.
    EXPECT_EQ(*session_.Find(AllData()), Handles());
    Must(session_.Login());
    EXPECT_EQ(session_.Find(AllData()).result.size(), 1U);
}

}  // namespace
}  // namespace test
