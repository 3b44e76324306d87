// The base of all mechanisms. A token shows one prototype of each as an object; sessions work on clones.
#pragma once

#include "framework/mechanism/mechanism_arg.h"
#include "framework/mechanism/output.h"
#include "framework/object/tok_private_key.h"
#include "framework/object/tok_public_key.h"
#include "framework/object/tok_secret_key.h"

namespace ulpk {

class SessionFrame;
class TokMechanism;
using MechanismPtr = std::shared_ptr<TokMechanism>;

struct KeyPair {
    PublicKeyPtr publicKey;
    PrivateKeyPtr privateKey;
};

/// Every operation that a class does not override refuses with CKR_MECHANISM_INVALID. Operations with an Output
/// answer false when it is too small. The session, not the mechanism, decides when an operation ends.
class TokMechanism : public TokObject {
public:
    CK_MECHANISM_TYPE GetType() const { return type_; }
    void SetType(CK_MECHANISM_TYPE theType) { type_ = theType; }
    CK_FLAGS GetFlags() const { return flags_; }
    void SetFlags(CK_FLAGS theFlags) { flags_ = theFlags; }
    virtual CK_ULONG GetMinKeySize() const { return minKeySize_; }
    virtual void SetMinKeySize(CK_ULONG theSize) { minKeySize_ = theSize; }
    virtual CK_ULONG GetMaxKeySize() const { return maxKeySize_; }
    virtual void SetMaxKeySize(CK_ULONG theSize) { maxKeySize_ = theSize; }
    void SetMechanismInfo(CK_ULONG theMinKeySize, CK_ULONG theMaxKeySize, CK_FLAGS theFlags);
    CK_MECHANISM_INFO GetMechanismInfo() const;

    /// A fresh object of the same class, without the state of any operation. See Cloneable.
    virtual MechanismPtr Clone() const = 0;
    void CopyFrom(const TokMechanism& theOther);
    /// Drops the state of the running operation, keys and secrets included.
    virtual void Reset() {}

    /// Refuses a mechanism argument that carries a parameter.
    void SetNoParameter(const MechanismArg& theMechanism);
    virtual void SetParameter(const MechanismArg&) {}
    virtual void ClearParameter() {}

    virtual bool GetOperationState(Output) { throw Exception(CKR_STATE_UNSAVEABLE); }
    virtual void SetOperationState(pel::ByteView) { throw Exception(CKR_STATE_UNSAVEABLE); }

    virtual void EncryptInitSecret(SessionFrame&, const MechanismArg&, const SecretKeyPtr&) { Refuse(); }
    virtual void EncryptInitPublic(SessionFrame&, const MechanismArg&, const PublicKeyPtr&) { Refuse(); }
    virtual bool Encrypt(SessionFrame&, pel::ByteView, Output) { Refuse(); }
    virtual bool EncryptUpdate(SessionFrame&, pel::ByteView, Output) { Refuse(); }
    virtual bool EncryptFinal(SessionFrame&, Output) { Refuse(); }

    virtual void DecryptInitSecret(SessionFrame&, const MechanismArg&, const SecretKeyPtr&) { Refuse(); }
    virtual void DecryptInitPrivate(SessionFrame&, const MechanismArg&, const PrivateKeyPtr&) { Refuse(); }
    virtual bool Decrypt(SessionFrame&, pel::ByteView, Output) { Refuse(); }
    virtual bool DecryptUpdate(SessionFrame&, pel::ByteView, Output) { Refuse(); }
    virtual bool DecryptFinal(SessionFrame&, Output) { Refuse(); }

    virtual bool IsEmptySignDataAllowed() const { return false; }
    virtual void SignInitSecret(SessionFrame&, const MechanismArg&, const SecretKeyPtr&) { Refuse(); }
    virtual void SignInitPrivate(SessionFrame&, const MechanismArg&, const PrivateKeyPtr&) { Refuse(); }
    virtual bool Sign(SessionFrame&, pel::ByteView, Output) { Refuse(); }
    virtual void SignUpdate(SessionFrame&, pel::ByteView) { Refuse(); }
    virtual bool SignFinal(SessionFrame&, Output) { Refuse(); }

    // Verify and VerifyFinal answer whether the signature holds.
    virtual void VerifyInitSecret(SessionFrame&, const MechanismArg&, const SecretKeyPtr&) { Refuse(); }
    virtual void VerifyInitPublic(SessionFrame&, const MechanismArg&, const PublicKeyPtr&) { Refuse(); }
    virtual bool Verify(SessionFrame&, pel::ByteView /*data*/, pel::ByteView /*signature*/) { Refuse(); }
    virtual void VerifyUpdate(SessionFrame&, pel::ByteView) { Refuse(); }
    virtual bool VerifyFinal(SessionFrame&, pel::ByteView /*signature*/) { Refuse(); }

    virtual void SignRecoverInit(SessionFrame&, const MechanismArg&, const PrivateKeyPtr&) { Refuse(); }
    virtual bool SignRecover(SessionFrame&, pel::ByteView, Output) { Refuse(); }
    virtual void VerifyRecoverInit(SessionFrame&, const MechanismArg&, const PublicKeyPtr&) { Refuse(); }
    virtual bool VerifyRecover(SessionFrame&, pel::ByteView, Output) { Refuse(); }

    virtual bool IsEmptyDigestDataAllowed() const { return false; }
    virtual void DigestInit(SessionFrame&, const MechanismArg&) { Refuse(); }
    virtual bool Digest(SessionFrame&, pel::ByteView, Output) { Refuse(); }
    virtual void DigestUpdate(SessionFrame&, pel::ByteView) { Refuse(); }
    virtual bool DigestFinal(SessionFrame&, Output) { Refuse(); }

    // Called on the cipher, with the mechanism of the other operation.
    virtual bool DigestEncryptUpdate(SessionFrame&, TokMechanism&, pel::ByteView, Output) { Refuse(); }
    virtual bool DecryptDigestUpdate(SessionFrame&, TokMechanism&, pel::ByteView, Output) { Refuse(); }
    virtual bool SignEncryptUpdate(SessionFrame&, TokMechanism&, pel::ByteView, Output) { Refuse(); }
    virtual bool DecryptVerifyUpdate(SessionFrame&, TokMechanism&, pel::ByteView, Output) { Refuse(); }

    // These return keys that have no handle yet; the session registers and stores them.
    virtual KeyPtr GenerateKey(SessionFrame&, const MechanismArg&, AttributeTemplate&) { Refuse(); }
    virtual KeyPair GenerateKeyPair(SessionFrame&, const MechanismArg&, AttributeTemplate& /*public*/,
                                    AttributeTemplate& /*private*/) {
        Refuse();
    }
    virtual KeyPtr DeriveKey(SessionFrame&, const MechanismArg&, const PrivateKeyPtr&, AttributeTemplate&) { Refuse(); }
    /// DeriveKey for a public base key.
    virtual KeyPtr CheckDeriveBaseKey(SessionFrame&, const MechanismArg&, const PublicKeyPtr&, AttributeTemplate&) {
        Refuse();
    }
    /// The rule of PKCS#11 for CKA_ALWAYS_SENSITIVE and CKA_NEVER_EXTRACTABLE of a derived key.
    static void SetDerivedKeyFlags(const TokPrivateKey& theBaseKey, TokSecretKey& theNewKey);

    /// A wrap mechanism has a format of its own; any other wraps by encrypting. The first key may be null.
    virtual bool IsWrapMechanism() const { return false; }
    virtual bool WrapKey(SessionFrame&, const MechanismArg&, const KeyPtr& /*wrapping*/, const KeyPtr&, Output) {
        Refuse();
    }
    virtual KeyPtr UnwrapKey(SessionFrame&, const MechanismArg&, const KeyPtr& /*unwrapping*/, pel::ByteView,
                             AttributeTemplate&) {
        Refuse();
    }

    // As an object, a mechanism can be found and read, and nothing else.
    CK_OBJECT_CLASS GetClass() const override { return CKO_MECHANISM; }
    Lifetime GetLifetime() const override { return Lifetime::kMechanism; }
    void SetLifetime(Lifetime) override {}
    Privacy GetPrivacy() const override { return Privacy::kPublic; }
    void SetPrivacy(Privacy) override {}
    bool IsInUse() const override { return false; }
    bool Match(const AttributeTemplate& theTemplate) const override;
    void Create(const TokenPtr&, AttributeTemplate&) override { throw Exception(CKR_GENERAL_ERROR); }
    void Init(const TokenPtr&, AttributeTemplate&) override { throw Exception(CKR_GENERAL_ERROR); }
    void InitAttribute(const AttributeHolder&) override { throw Exception(CKR_GENERAL_ERROR); }
    ObjectPtr Copy() const override { throw Exception(CKR_OBJECT_HANDLE_INVALID); }

protected:
    TokMechanism(CK_MECHANISM_TYPE theType, CK_ULONG theMinKeySize, CK_ULONG theMaxKeySize, CK_FLAGS theFlags)
        : minKeySize_(theMinKeySize), maxKeySize_(theMaxKeySize), flags_(theFlags), type_(theType) {}

    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }

private:
    [[noreturn]] static void Refuse();

    CK_ULONG minKeySize_;
    CK_ULONG maxKeySize_;
    CK_FLAGS flags_;
    CK_MECHANISM_TYPE type_;
};

/// Gives the concrete class Derived its Clone.
template <class Derived, class Base>
class Cloneable : public Base {
public:
    using Base::Base;

    MechanismPtr Clone() const override {
        MechanismPtr clone = std::make_shared<Derived>();
        clone->CopyFrom(*this);
        return clone;
    }
};

}  // namespace ulpk
