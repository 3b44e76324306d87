// The attribute rules of DSTU 4145 domain parameters: one curve.
#pragma once

#include "framework/object/tok_domain_params.h"

namespace ulpk {

class TokUASgnDomainParams : public TokDomainParams {
public:
    /// The token shows the curves that it has; a host cannot add one.
    static bool IsTemplateFor(const AttributeTemplate&) { return false; }

    CK_KEY_TYPE GetKeyType() const override { return CKK_DSTU4145; }
    const char* GetClassName() const override { return "TokUASgnDomainParams"; }

    /// A DER DSTU4145Params.
    virtual pel::BufferDynamic GetEcParams() const = 0;
    virtual void SetEcParams(pel::ByteView theParams) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
