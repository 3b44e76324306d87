// The attribute rules of a data object: bytes that an application keeps under a label.
#pragma once

#include "framework/object/tok_storage_object.h"
#include "support/safe_buffer.h"

namespace ulpk {

// Ties the application, value and object ID of a data object to getter and setter pairs that a
// derived class supplies, so the attribute rules work without knowing where the bytes are kept.
class TokData : public TokStorageObject {
public:
    // The class alone decides: a template whose CKA_CLASS is CKO_DATA matches, whatever else it
    // holds.
    static bool IsTemplateFor(const AttributeTemplate& theTemplate) {
        return theTemplate.FindULong(CKA_CLASS) == CKO_DATA;
    }

    CK_OBJECT_CLASS GetClass() const override { return CKO_DATA; }
    const char* GetClassName() const override { return "TokData"; }

    virtual pel::BufferDynamic GetApplication() const = 0;
    virtual void SetApplication(pel::ByteView theApplication) = 0;
    // Only the value is returned in a SafeBuffer; the application and the object ID use plain
    // buffers.
    virtual qor::SafeBuffer GetValue() const = 0;
    virtual void SetValue(pel::ByteView theValue) = 0;
    virtual pel::BufferDynamic GetObjectId() const = 0;
    virtual void SetObjectId(pel::ByteView theId) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
