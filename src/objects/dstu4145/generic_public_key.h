// The attribute rules of a DSTU 4145 public key: a curve, and a point on it.
#pragma once

#include "framework/object/object_factory.h"
#include "framework/object/tok_public_key.h"

namespace ulpk {

class TokUASgnPublicKey : public TokPublicKey {
public:
    static bool IsTemplateFor(const AttributeTemplate& theTemplate) {
        return NamesClassAndKeyType(theTemplate, CKO_PUBLIC_KEY, CKK_DSTU4145);
    }

    CK_KEY_TYPE GetKeyType() const override { return CKK_DSTU4145; }
    const char* GetClassName() const override { return "TokUASgnPublicKey"; }

    /// Takes the curve as given: a mechanism finds out whether it is usable.
    void Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;
    void Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;

    /// A DER DSTU4145Params.
    virtual pel::BufferDynamic GetEcParams() const = 0;
    virtual void SetEcParams(pel::ByteView theParams) = 0;
    /// The compressed point as a DER OCTET STRING.
    virtual pel::BufferDynamic GetEcPoint() const = 0;
    virtual void SetEcPoint(pel::ByteView thePoint) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
