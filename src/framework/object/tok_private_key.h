// The base of private keys.
#pragma once

#include "framework/object/tok_protected_key.h"

namespace ulpk {

// Fixes the object class of private keys and leaves the storage of their values to derived
// classes, which the rule table reaches through these getters and setters.
class TokPrivateKey : public TokProtectedKey {
public:
    CK_OBJECT_CLASS GetClass() const override { return CKO_PRIVATE_KEY; }

    virtual pel::BufferDynamic GetSubject() const = 0;
    virtual void SetSubject(pel::ByteView theSubject) = 0;
    virtual bool IsSignRecover() const = 0;
    virtual void SetSignRecover(bool theValue) = 0;
    // The stored flag alone. What a host reads also depends on IsPrivateObject.
    virtual bool IsAlwaysAuthenticate() const = 0;
    virtual void SetAlwaysAuthenticate(bool theValue) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

using PrivateKeyPtr = std::shared_ptr<TokPrivateKey>;

}  // namespace ulpk
