// What private and secret keys have in common: a value, and the flags that protect it.
#pragma once

#include "framework/object/tok_key.h"
#include "support/safe_buffer.h"

namespace ulpk {

class TokProtectedKey : public TokKey {
public:
    virtual bool IsDecrypt() const = 0;
    virtual void SetDecrypt(bool theValue) = 0;
    virtual bool IsSign() const = 0;
    virtual void SetSign(bool theValue) = 0;
    virtual bool IsUnwrap() const = 0;
    virtual void SetUnwrap(bool theValue) = 0;
    virtual bool IsSensitive() const = 0;
    virtual void SetSensitive(bool theValue) = 0;
    virtual bool IsAlwaysSensitive() const = 0;
    virtual void SetAlwaysSensitive(bool theValue) = 0;
    virtual void SetExtractable(bool theValue) = 0;
    virtual bool IsNeverExtractable() const = 0;
    virtual void SetNeverExtractable(bool theValue) = 0;
    virtual bool IsWrapWithTrusted() const = 0;
    virtual void SetWrapWithTrusted(bool theValue) = 0;

    /// What a key wrap encrypts. Empty for a key whose value never leaves the token.
    virtual qor::SafeBuffer GetKeyValue() const = 0;
    void MarkSensitive() { SetSensitive(true); }
    /// Called on a key that a generation mechanism has just made.
    virtual void MarkGenerated() = 0;
    /// CKA_ALWAYS_SENSITIVE, CKA_NEVER_EXTRACTABLE and CKA_LOCAL tell how the key came to be, as PKCS#11 2.30 has
    /// them. A stored key's file tells them, a made key has them from the path that made it, and a copy its source's.
    /// A value that the host gives takes all three away. The template that made a key or a copy may name the first
    /// two only as the history gives them, else CKR_ATTRIBUTE_READ_ONLY.
    void Settle(Origin theOrigin, const AttributeTemplate& theTemplate) override;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }

private:
    void CheckHistory(const AttributeTemplate& theTemplate) const;
};

}  // namespace ulpk
