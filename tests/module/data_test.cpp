// Data objects.
#include "tests/host/fixture.h"

namespace test {
namespace {

using DataObject = TokenTest;

TEST_F(DataObject, LivesOnTheTokenUntilItIsDestroyed) {
    for (const bool isPrivate : {false, true}) {
        const Template note{{CKA_CLASS, CKO_DATA},     {CKA_PRIVATE, isPrivate}, {CKA_LABEL, "note"},
                            {CKA_APPLICATION, "mail"}, {CKA_OBJECT_ID, "1.2"},   {CKA_VALUE, "first"}};
        const Template change{{CKA_LABEL, "changed"}, {CKA_VALUE, "the second value"}};
        ASSERT_EQ(session_.Set(*session_.Create(note), change), CKR_OK);

        Restart();
        const CK_OBJECT_HANDLE found = session_.FindOne({{CKA_APPLICATION, "mail"}});
        ExpectAttributes(found, note.With(change).With({{CKA_TOKEN, true}}));
        ASSERT_EQ(C_DestroyObject(session_, found), CKR_OK);

        Restart();
        EXPECT_EQ(*session_.Find({{CKA_CLASS, CKO_DATA}}), Handles());
    }
}

}  // namespace
}  // namespace test
