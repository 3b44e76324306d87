// Who may do what to which object.
#include "tests/host/fixture.h"
#include "tests/host/objects.h"

namespace test {
namespace {

// Who acts on the object in a round. The read/write user is not listed, because that is the
// fixture's own session, which creates the object.
enum class Caller : uint8_t { kReadOnlyUser, kReadOnlyPublic, kPublic, kOfficer };

// One row of expectations: a caller, the kind of object, and the result of each action on it. Rows
// are filled by position and most fields share a type, so swapping two fields would still compile
// and silently change the table.
struct Rights {
    Caller caller;
    bool isToken;
    bool isPrivate;
    CK_RV create;
    CK_RV read;
    CK_RV change;
    CK_RV copy;
    CK_RV copyToSession;
    CK_RV destroy;
};

constexpr CK_RV kOk = CKR_OK;
constexpr CK_RV kReadOnly = CKR_SESSION_READ_ONLY;
constexpr CK_RV kLogIn = CKR_USER_NOT_LOGGED_IN;
// A private object is answered like a handle that does not exist, so a caller without the user's
// login cannot tell that it is there.
constexpr CK_RV kHidden = CKR_OBJECT_HANDLE_INVALID;

// Where a caller lacks both a read/write session and a login, creating, copying and destroying
// report the read-only session, while changing a public token object reports the missing login.
// The SO's rows equal the public ones: its login gives no rights to objects.
constexpr Rights kRights[] = {
    {Caller::kReadOnlyUser, false, false, kOk, kOk, kOk, kOk, kOk, kOk},
    {Caller::kReadOnlyUser, false, true, kOk, kOk, kOk, kOk, kOk, kOk},
    {Caller::kReadOnlyUser, true, false, kReadOnly, kOk, kReadOnly, kReadOnly, kOk, kReadOnly},
    {Caller::kReadOnlyUser, true, true, kReadOnly, kOk, kReadOnly, kReadOnly, kReadOnly, kReadOnly},
    {Caller::kReadOnlyPublic, true, false, kReadOnly, kOk, kLogIn, kReadOnly, kOk, kReadOnly},
    {Caller::kReadOnlyPublic, true, true, kReadOnly, kHidden, kHidden, kReadOnly, kReadOnly, kReadOnly},
    {Caller::kPublic, false, false, kOk, kOk, kOk, kOk, kOk, kOk},
    {Caller::kPublic, false, true, kLogIn, kHidden, kHidden, kLogIn, kLogIn, kLogIn},
    {Caller::kPublic, true, false, kLogIn, kOk, kLogIn, kLogIn, kOk, kLogIn},
    {Caller::kPublic, true, true, kLogIn, kHidden, kHidden, kLogIn, kLogIn, kLogIn},
    {Caller::kOfficer, false, false, kOk, kOk, kOk, kOk, kOk, kOk},
    {Caller::kOfficer, false, true, kLogIn, kHidden, kHidden, kLogIn, kLogIn, kLogIn},
    {Caller::kOfficer, true, false, kLogIn, kOk, kLogIn, kLogIn, kOk, kLogIn},
    {Caller::kOfficer, true, true, kLogIn, kHidden, kHidden, kLogIn, kLogIn, kLogIn},
};

class ObjectAccess : public TokenTest {
protected:
    // Turns the logged-in user of the fixture into the given caller. The login is shared, so this
    // changes session_ as well as the session returned. The SO gets session_ itself, since no
    // read-only session may exist beside its login.
    Session Become(Caller theCaller) const {
        if (theCaller != Caller::kReadOnlyUser) Must(C_Logout(session_));
        if (theCaller == Caller::kOfficer) Must(session_.Login(CKU_SO, kSoPin));
        const bool isReadOnly = theCaller == Caller::kReadOnlyUser || theCaller == Caller::kReadOnlyPublic;
        return isReadOnly ? *Session::Open(0, CKF_SERIAL_SESSION) : session_;
    }
};

TEST_F(ObjectAccess, FollowsTheSessionAndTheLogin) {
    for (const Rights& rights : kRights) {
        // The pointer difference is the index of the row, for example 4 for the first row of
        // kReadOnlyPublic.
        SCOPED_TRACE(&rights - kRights);
        // Brings back the user's login, which Become may have ended in the round before.
        Restart();
        const Template note = DataTemplate().With({{CKA_TOKEN, rights.isToken}, {CKA_PRIVATE, rights.isPrivate}});
        // Created before Become, while the user is logged in, since many of the callers could not
        // create it themselves.
        const CK_OBJECT_HANDLE object = *session_.Create(note);
        const Session caller = Become(rights.caller);

        CK_ULONG size = 0;
        EXPECT_EQ(caller.Create(note).rv, rights.create);
        EXPECT_EQ(caller.Get(object, CKA_VALUE).rv, rights.read);
        EXPECT_EQ(C_GetObjectSize(caller, object, &size), rights.read);
        EXPECT_EQ(caller.Set(object, {{CKA_LABEL, "new"}}), rights.change);
        EXPECT_EQ(caller.Copy(object).rv, rights.copy);
        EXPECT_EQ(caller.Copy(object, {{CKA_TOKEN, false}}).rv, rights.copyToSession);
        // Comes last, because where it succeeds the handle is gone and the calls above need it.
        EXPECT_EQ(C_DestroyObject(caller, object), rights.destroy);
    }
}

TEST_F(ObjectAccess, ACopyGetsNoMoreThanACreationWould) {
    const CK_OBJECT_HANDLE note = *session_.Create(DataTemplate().With({{CKA_TOKEN, false}}));
    // The logout in Become also covers session_, so the calls on it below are those of a
    // read/write public session.
    const Session readOnly = Become(Caller::kReadOnlyPublic);
    EXPECT_EQ(readOnly.Copy(note, {{CKA_TOKEN, true}}).rv, kReadOnly);
    EXPECT_EQ(session_.Copy(note, {{CKA_TOKEN, true}}).rv, kLogIn);
    EXPECT_EQ(session_.Copy(note, {{CKA_PRIVATE, true}}).rv, kLogIn);
    // Only the source is left, so the refused copies have left nothing behind.
    EXPECT_EQ(*session_.Find(AllData()), Handles{note});
}

TEST_F(ObjectAccess, APrivateObjectComesBackUnderItsHandleWithTheUser) {
    for (const bool isToken : {false, true}) {
        const CK_OBJECT_HANDLE note =
            *session_.Create(DataTemplate().With({{CKA_PRIVATE, true}, {CKA_TOKEN, isToken}}));
        Must(C_Logout(session_));
        EXPECT_EQ(*session_.Find(AllData()), Handles());
        Must(session_.Login());
        // The handle must be the old one, though the object could not be found while the user was
        // logged out.
        EXPECT_EQ(*session_.Find(DataTemplate()), Handles{note});

        Must(C_DestroyObject(session_, note));
        EXPECT_EQ(session_.Get(note, CKA_LABEL).rv, CKR_OBJECT_HANDLE_INVALID);
        EXPECT_EQ(C_DestroyObject(session_, note), CKR_OBJECT_HANDLE_INVALID);
    }
}

TEST_F(ObjectAccess, WhatTheTokenBringsWithItCanOnlyBeRead) {
    // at() throws if the search finds nothing, so the test fails instead of reading past the end.
    const CK_OBJECT_HANDLE mechanism = (*session_.Find({{CKA_CLASS, CKO_MECHANISM}})).at(0);
    CK_ULONG size = 0;
    ExpectAttributes(mechanism, {{CKA_CLASS, CKO_MECHANISM}});
    EXPECT_EQ(C_GetObjectSize(session_, mechanism, &size), CKR_OBJECT_HANDLE_INVALID);
    EXPECT_EQ(session_.Set(mechanism, {{CKA_LABEL, "new"}}), CKR_OBJECT_HANDLE_INVALID);
    EXPECT_EQ(session_.Copy(mechanism).rv, CKR_OBJECT_HANDLE_INVALID);
    EXPECT_EQ(C_DestroyObject(session_, mechanism), CKR_OBJECT_HANDLE_INVALID);

    const CK_OBJECT_HANDLE parameters = (*session_.Find({{CKA_CLASS, CKO_DOMAIN_PARAMETERS}})).at(0);
    ExpectAttributes(parameters, {{CKA_TOKEN, true}, {CKA_LOCAL, true}});
    // Unlike a mechanism object, domain parameters answer a change with a read-only error, yet
    // destroying them is still refused as an invalid handle.
    EXPECT_EQ(session_.Set(parameters, {{CKA_LABEL, "new"}}), CKR_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(C_DestroyObject(session_, parameters), CKR_OBJECT_HANDLE_INVALID);
}

}  // namespace
}  // namespace test
