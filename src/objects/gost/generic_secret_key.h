// The attribute rules of a GOST 28147-89 key: 32 bytes, and the S-box that they are used with.
#pragma once

#include "framework/object/object_factory.h"
#include "framework/object/tok_secret_key.h"
#include "orbcrypt/g28147.h"

namespace ulpk {

class TokUAGostSecretKey : public TokSecretKey {
public:
    static bool IsTemplateFor(const AttributeTemplate& theTemplate) {
        return NamesClassAndKeyType(theTemplate, CKO_SECRET_KEY, CKK_GOST28147);
    }

    CK_KEY_TYPE GetKeyType() const override { return CKK_GOST28147; }
    const char* GetClassName() const override { return "TokUAGostSecretKey"; }
    void Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override {
        InitWithDefaultUsage(theOwner, theTemplate);
    }
    /// A public token key is neither sensitive nor unextractable: made or copied so, CKR_TEMPLATE_INCONSISTENT; a
    /// change that would make it so, CKR_ATTRIBUTE_VALUE_INVALID. One that an older version stored so claims no
    /// history.
    void Settle(Origin theOrigin, const AttributeTemplate& theTemplate) override;

    /// CKA_GOST_SBOXES: a DER Dke, which holds an S-box or names one.
    virtual pel::BufferDynamic GetGostParams() const = 0;
    virtual void SetGostParams(pel::ByteView theParams) = 0;
    virtual qor::SafeBuffer GetValue() const = 0;
    virtual void SetValue(pel::ByteView theValue) = 0;

    CK_ULONG GetValueLen() const { return orb::kGostKeySize; }
    bool IsValueLenSupported(CK_ULONG theBits) const override { return theBits == 8 * GetValueLen(); }

    // A GOST key has no check value.
    pel::BufferDynamic GetCheckValue() const override { return {}; }
    void SetCheckValue(pel::ByteView) override { throw Exception(CKR_ATTRIBUTE_TYPE_INVALID); }

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }

private:
    /// A public token object lies in a file that any program may read over PC/SC, so its value is there in clear.
    bool IsInPublicFile() const { return IsTokenObject() && !IsPrivateObject(); }
};

}  // namespace ulpk
