// The attribute rules of a DSTU 4145 private key: a curve, and a secret number.
#pragma once

#include "framework/object/object_factory.h"
#include "framework/object/tok_private_key.h"

namespace ulpk {

class TokUASgnPrivateKey : public TokPrivateKey {
public:
    static bool IsTemplateFor(const AttributeTemplate& theTemplate) {
        return NamesClassAndKeyType(theTemplate, CKO_PRIVATE_KEY, CKK_DSTU4145);
    }

    CK_KEY_TYPE GetKeyType() const override { return CKK_DSTU4145; }
    const char* GetClassName() const override { return "TokUASgnPrivateKey"; }

    /// Leaves CKA_VALUE to the derived class, which imports it.
    void Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;
    void Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;

    /// A DER DSTU4145Params.
    virtual pel::BufferDynamic GetEcParams() const = 0;
    virtual void SetEcParams(pel::ByteView theParams) = 0;
    virtual qor::SafeBuffer GetValue() const = 0;
    virtual void SetValue(pel::ByteView theValue) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
