// The attribute rules of GOST domain parameters: an S-box, and the name by which keys can ask for it.
#pragma once

#include "framework/object/object_factory.h"
#include "framework/object/tok_domain_params.h"

namespace ulpk {

class TokUAGostDomainParams : public TokDomainParams {
public:
    static bool IsTemplateFor(const AttributeTemplate& theTemplate) {
        return NamesClassAndKeyType(theTemplate, CKO_DOMAIN_PARAMETERS, CKK_GOST28147);
    }

    CK_KEY_TYPE GetKeyType() const override { return CKK_GOST28147; }
    const char* GetClassName() const override { return "TokUAGostDomainParams"; }

    /// A DER OBJECT IDENTIFIER.
    virtual pel::BufferDynamic GetId() const = 0;
    virtual void SetId(pel::ByteView theId) = 0;
    /// The S-box as a DER OCTET STRING.
    virtual pel::BufferDynamic GetGostParams() const = 0;
    virtual void SetGostParams(pel::ByteView theParams) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
