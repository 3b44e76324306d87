// The base of secret keys.
#pragma once

#include "framework/object/tok_protected_key.h"

namespace ulpk {

// Fixes the object class of secret keys and declares the usage flags, trust and check value that
// their rule table works on, while derived classes store them.
class TokSecretKey : public TokProtectedKey {
public:
    CK_OBJECT_CLASS GetClass() const override { return CKO_SECRET_KEY; }

    virtual bool IsEncrypt() const = 0;
    virtual void SetEncrypt(bool theValue) = 0;
    virtual bool IsVerify() const = 0;
    virtual void SetVerify(bool theValue) = 0;
    virtual bool IsWrap() const = 0;
    virtual void SetWrap(bool theValue) = 0;
    // A host can set this only through a creation template, and to true only while the security
    // officer is logged in.
    virtual bool IsTrusted() const = 0;
    virtual void SetTrusted(bool theValue) = 0;
    virtual pel::BufferDynamic GetCheckValue() const = 0;
    virtual void SetCheckValue(pel::ByteView theValue) = 0;
    virtual bool IsValueLenSupported(CK_ULONG theBits) const = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

using SecretKeyPtr = std::shared_ptr<TokSecretKey>;

}  // namespace ulpk
