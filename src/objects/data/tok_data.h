// A data object as the token keeps it.
#pragma once

#include "objects/data/generic_data.h"
#include "token/stored/stored_object.h"

namespace orb {

// Answers the attribute interface from two places: the application and object ID are named fields
// of the stored object, while the value goes through the separate lazy value calls.
class TokData final : public StoredObject<ulpk::TokData> {
public:
    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }

    pel::BufferDynamic GetApplication() const override { return GetField(CKA_APPLICATION); }
    void SetApplication(pel::ByteView theApplication) override { SetField(CKA_APPLICATION, theApplication); }
    // CKA_VALUE is not among the fields of the layout in the .cpp, so it must go through the lazy
    // value calls and not through GetField.
    qor::SafeBuffer GetValue() const override { return GetLazyValue(); }
    void SetValue(pel::ByteView theValue) override { SetLazyValue(theValue); }
    pel::BufferDynamic GetObjectId() const override { return GetField(CKA_OBJECT_ID); }
    void SetObjectId(pel::ByteView theId) override { SetField(CKA_OBJECT_ID, theId); }

    ulpk::ObjectPtr Copy() const override;
    std::string Dump() const override { return Describe("ID", CKA_OBJECT_ID); }

private:
    const StoredLayout& GetLayout() const override;
};

}  // namespace orb
