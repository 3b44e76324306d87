// The attribute rules of an RSA public key.
#pragma once

#include "framework/object/object_factory.h"
#include "framework/object/tok_public_key.h"

namespace ulpk {

class TokRsaPublicKey : public TokPublicKey {
public:
    static bool IsTemplateFor(const AttributeTemplate& theTemplate) {
        return NamesClassAndKeyType(theTemplate, CKO_PUBLIC_KEY, CKK_RSA);
    }

    CK_KEY_TYPE GetKeyType() const override { return CKK_RSA; }
    const char* GetClassName() const override { return "TokRsaPublicKey"; }

    virtual pel::BufferDynamic GetModulus() const = 0;
    virtual void SetModulus(pel::ByteView theModulus) = 0;
    virtual CK_ULONG GetModulusBits() const = 0;
    virtual void SetModulusBits(CK_ULONG theBits) = 0;
    virtual pel::ByteView GetPublicExponent() const = 0;
    virtual void SetPublicExponent(pel::ByteView theExponent) = 0;

    /// Takes a modulus of any length. One that the token cannot use is refused by the mechanisms.
    void Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;
    void Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;
    CK_RV SetAttributeValue(AttributeTemplate& theTemplate) override;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
