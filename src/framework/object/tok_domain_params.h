// The base of domain-parameter objects.
#pragma once

#include "framework/object/tok_storage_object.h"

namespace ulpk {

class TokDomainParams : public TokStorageObject {
public:
    CK_OBJECT_CLASS GetClass() const override { return CKO_DOMAIN_PARAMETERS; }
    const char* GetClassName() const override { return "TokDomainParams"; }

    /// The type of the keys that the parameters are for.
    virtual CK_KEY_TYPE GetKeyType() const = 0;
    virtual bool IsLocal() const = 0;
    virtual void SetLocal(bool theValue) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
