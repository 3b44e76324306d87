// The base of public keys.
#pragma once

#include "framework/object/tok_key.h"

namespace ulpk {

// Fixes the object class of public keys and declares the values that their rule table reads and
// writes, while derived classes store them.
class TokPublicKey : public TokKey {
public:
    CK_OBJECT_CLASS GetClass() const override { return CKO_PUBLIC_KEY; }

    virtual pel::BufferDynamic GetSubject() const = 0;
    virtual void SetSubject(pel::ByteView theSubject) = 0;
    virtual bool IsEncrypt() const = 0;
    virtual void SetEncrypt(bool theValue) = 0;
    virtual bool IsVerify() const = 0;
    virtual void SetVerify(bool theValue) = 0;
    virtual bool IsVerifyRecover() const = 0;
    virtual void SetVerifyRecover(bool theValue) = 0;
    virtual bool IsWrap() const = 0;
    virtual void SetWrap(bool theValue) = 0;
    // Once true, rule::ChangeKeyMaterial refuses to replace the modulus, curve or point, so the
    // trust stays with the key it was given to.
    virtual bool IsTrusted() const = 0;
    virtual void SetTrusted(bool theValue) = 0;
    // Answers without consulting anything that SetExtractable was given.
    bool IsExtractable() const override { return true; }
    virtual void SetExtractable(bool theValue) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

using PublicKeyPtr = std::shared_ptr<TokPublicKey>;

}  // namespace ulpk
