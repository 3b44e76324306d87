// The attribute rules of an RSA private key.
#pragma once

#include "framework/object/object_factory.h"
#include "framework/object/tok_private_key.h"

namespace ulpk {

// Declares what a concrete RSA private key must store, and fixes its key type, name and attribute
// rules. The values are left to pure virtual accessors, so the class holds no key data itself.
// Create and Init work on a template, and the rules in kAttributes name the accessors that go with
// each attribute.
class TokRsaPrivateKey : public TokPrivateKey {
public:
    static bool IsTemplateFor(const AttributeTemplate& theTemplate) {
        return NamesClassAndKeyType(theTemplate, CKO_PRIVATE_KEY, CKK_RSA);
    }

    CK_KEY_TYPE GetKeyType() const override { return CKK_RSA; }
    const char* GetClassName() const override { return "TokRsaPrivateKey"; }

    virtual pel::BufferDynamic GetModulus() const = 0;
    virtual void SetModulus(pel::ByteView theModulus) = 0;
    virtual CK_ULONG GetModulusBits() const = 0;
    // The attribute table binds only the getter, so no template entry reaches this setter through
    // it.
    virtual void SetModulusBits(CK_ULONG theBits) = 0;
    // Returns a view where GetModulus returns a buffer, so the implementation must keep the bytes
    // alive after the call.
    virtual pel::ByteView GetPublicExponent() const = 0;
    virtual void SetPublicExponent(pel::ByteView theExponent) = 0;

    // From here on the values are secret, and the getters return a qor::SafeBuffer in place of the
    // plain buffer used for the modulus.
    virtual qor::SafeBuffer GetPrivateExponent() const = 0;
    virtual void SetPrivateExponent(pel::ByteView theValue) = 0;
    virtual qor::SafeBuffer GetPrime1() const = 0;
    virtual void SetPrime1(pel::ByteView theValue) = 0;
    virtual qor::SafeBuffer GetPrime2() const = 0;
    virtual void SetPrime2(pel::ByteView theValue) = 0;
    virtual qor::SafeBuffer GetExponent1() const = 0;
    virtual void SetExponent1(pel::ByteView theValue) = 0;
    virtual qor::SafeBuffer GetExponent2() const = 0;
    virtual void SetExponent2(pel::ByteView theValue) = 0;
    virtual qor::SafeBuffer GetCoefficient() const = 0;
    virtual void SetCoefficient(pel::ByteView theValue) = 0;

    void Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;
    void Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;

protected:
    static const AttributeLevel kAttributes;
    // Virtual, so that a derived class with attributes of its own can answer with a further level.
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
