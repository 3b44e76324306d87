// The fields and accessors that the token's key classes share. Each template takes a generic key class as its base.
#pragma once

#include "framework/object/tok_key.h"
#include "token/stored/stored_object.h"

namespace orb {

/// What every key has.
template <class Generic>
class StoredKey : public StoredObject<Generic> {
public:
    // The accessors reach their values by attribute type through the base class. None of the class
    // templates here adds a data member of its own.
    pel::BufferDynamic GetId() const override { return this->GetField(CKA_ID); }
    void SetId(pel::ByteView theId) override { this->SetField(CKA_ID, theId); }
    CK_DATE GetStartDate() const override { return this->GetDateField(CKA_START_DATE); }
    void SetStartDate(const CK_DATE& theDate) override { this->SetDateField(CKA_START_DATE, theDate); }
    CK_DATE GetEndDate() const override { return this->GetDateField(CKA_END_DATE); }
    void SetEndDate(const CK_DATE& theDate) override { this->SetDateField(CKA_END_DATE, theDate); }
    // The time has its own field accessor, apart from the two dates above, which are CK_DATE
    // values.
    ulpk::CreationTime GetCreationTime() const override { return this->GetTimeField(CKA_UL_KEY_GENERATION_DATE); }
    void SetCreationTime(const ulpk::CreationTime& theTime) override {
        this->SetTimeField(CKA_UL_KEY_GENERATION_DATE, theTime);
    }
    CK_MECHANISM_TYPE GetKeyGenMechanism() const override { return this->GetNumberField(CKA_KEY_GEN_MECHANISM); }
    void SetKeyGenMechanism(CK_MECHANISM_TYPE theMechanism) override {
        this->SetNumberField(CKA_KEY_GEN_MECHANISM, theMechanism);
    }
    // Yes-or-no attributes are bits of a flag word. The masks further down gather the bits that
    // belong to each sort of key.
    bool IsDerive() const override { return this->GetFlag(kFlagDerive); }
    void SetDerive(bool theValue) override { this->SetFlag(kFlagDerive, theValue); }
    bool IsLocal() const override { return this->GetFlag(kFlagLocal); }
    void SetLocal(bool theValue) override { this->SetFlag(kFlagLocal, theValue); }

    std::string Dump() const override { return this->Describe("KeyID", CKA_ID); }

protected:
    /// How and when a key was made can come from its file, but from no template.
    void InitFromStored(ulpk::AttributeTemplate& theStored) override {
        // An entry missing from the file gives null here and leaves the key's value as it was.
        if (const auto* entry = theStored.Take(CKA_LOCAL)) SetLocal(entry->GetBool());
        if (const auto* entry = theStored.Take(CKA_KEY_GEN_MECHANISM)) SetKeyGenMechanism(entry->GetULong());
        if (const auto* entry = theStored.Take(CKA_UL_KEY_GENERATION_DATE)) SetCreationTime(entry->GetCreationTime());
        // Comes last, so that the base class gets the template after the three entries have been
        // taken from it. The class is named outright, which makes this a direct call and not a
        // virtual one that would end up here again.
        TokenStoredObject::InitFromStored(theStored);
    }
};

/// The records of a key's attribute file. Those of its algorithm are written even when empty.
template <CK_ATTRIBUTE_TYPE... OfAlgorithm>
inline constexpr auto kKeyFields = std::to_array<StoredLayout::Field>({
    {CKA_KEY_GEN_MECHANISM, StoredLayout::Presence::kAlwaysAsNumber},
    {OfAlgorithm, StoredLayout::Presence::kAlways}...,
    {CKA_LABEL},
    {CKA_ID},
    {CKA_START_DATE},
    {CKA_END_DATE},
    {CKA_UL_KEY_GENERATION_DATE},
    {CKA_SUBJECT},
});

// The masks build on one another: this one is the common part of the public and the protected
// mask, and the private mask extends the protected one.
inline constexpr uint32_t kKeyFlags = kCommonFlags | kFlagDerive | kFlagLocal;
// A public key has no secrecy bits such as kFlagSensitive or kFlagExtractable, since its value is
// no secret.
inline constexpr uint32_t kPublicKeyFlags =
    kKeyFlags | kFlagTrusted | kFlagEncrypt | kFlagVerify | kFlagVerifyRecover | kFlagWrap;

// Adds the usages of the public half: encrypting, verifying and wrapping. Their counterparts,
// decrypting, signing and unwrapping, are in StoredProtectedKey.
template <class Generic>
class StoredPublicKey : public StoredKey<Generic> {
public:
    // The subject is declared here and again in StoredPrivateKey, not in StoredKey, because secret
    // keys share that base and have no subject in PKCS#11.
    pel::BufferDynamic GetSubject() const override { return this->GetField(CKA_SUBJECT); }
    void SetSubject(pel::ByteView theSubject) override { this->SetField(CKA_SUBJECT, theSubject); }
    bool IsEncrypt() const override { return this->GetFlag(kFlagEncrypt); }
    void SetEncrypt(bool theValue) override { this->SetFlag(kFlagEncrypt, theValue); }
    bool IsVerify() const override { return this->GetFlag(kFlagVerify); }
    void SetVerify(bool theValue) override { this->SetFlag(kFlagVerify, theValue); }
    bool IsVerifyRecover() const override { return this->GetFlag(kFlagVerifyRecover); }
    void SetVerifyRecover(bool theValue) override { this->SetFlag(kFlagVerifyRecover, theValue); }
    bool IsWrap() const override { return this->GetFlag(kFlagWrap); }
    void SetWrap(bool theValue) override { this->SetFlag(kFlagWrap, theValue); }
    bool IsTrusted() const override { return this->GetFlag(kFlagTrusted); }
    void SetTrusted(bool theValue) override { this->SetFlag(kFlagTrusted, theValue); }
};

// Holds the usage bits that answer those of a public key, and the bits that tell how well the
// value is protected, now and in the past.
inline constexpr uint32_t kProtectedKeyFlags = kKeyFlags | kFlagDecrypt | kFlagSign | kFlagUnwrap | kFlagSensitive |
                                               kFlagExtractable | kFlagAlwaysSensitive | kFlagNeverExtractable |
                                               kFlagWrapWithTrusted;

/// What private and secret keys have.
template <class Generic>
class StoredProtectedKey : public StoredKey<Generic> {
public:
    bool IsDecrypt() const override { return this->GetFlag(kFlagDecrypt); }
    void SetDecrypt(bool theValue) override { this->SetFlag(kFlagDecrypt, theValue); }
    bool IsSign() const override { return this->GetFlag(kFlagSign); }
    void SetSign(bool theValue) override { this->SetFlag(kFlagSign, theValue); }
    bool IsUnwrap() const override { return this->GetFlag(kFlagUnwrap); }
    void SetUnwrap(bool theValue) override { this->SetFlag(kFlagUnwrap, theValue); }
    bool IsExtractable() const override { return this->GetFlag(kFlagExtractable); }
    void SetExtractable(bool theValue) override { this->SetFlag(kFlagExtractable, theValue); }
    // A separate bit from kFlagExtractable. Neither setter touches the other's bit, so code that
    // means both must set both, as MarkGenerated does.
    bool IsNeverExtractable() const override { return this->GetFlag(kFlagNeverExtractable); }
    void SetNeverExtractable(bool theValue) override { this->SetFlag(kFlagNeverExtractable, theValue); }
    bool IsWrapWithTrusted() const override { return this->GetFlag(kFlagWrapWithTrusted); }
    void SetWrapWithTrusted(bool theValue) override { this->SetFlag(kFlagWrapWithTrusted, theValue); }

    bool IsSensitive() const override { return this->GetFlag(kFlagSensitive); }
    void SetSensitive(bool theValue) override {
        // Sensitivity goes one way. On a sensitive key SetSensitive(false) gives false || !true,
        // which is false, and is refused; setting true passes on any key, and so does false on a
        // key that is not sensitive. IsSensitive must therefore be read before the flag is
        // written.
        ulpk::Require(theValue || !IsSensitive(), CKR_ATTRIBUTE_READ_ONLY, "SENSITIVE");
        this->SetFlag(kFlagSensitive, theValue);
    }
    bool IsAlwaysSensitive() const override { return this->GetFlag(kFlagAlwaysSensitive); }
    void SetAlwaysSensitive(bool theValue) override {
        this->SetFlag(kFlagAlwaysSensitive, theValue);
        // A key that was always sensitive must be sensitive now. With both bits clear,
        // SetAlwaysSensitive(true) sets both, and a later SetSensitive(false) is refused. Passing
        // false leaves the sensitive bit alone.
        if (theValue) SetSensitive(true);
    }
};

// Only private keys have these two bits; a secret key stays with kProtectedKeyFlags.
inline constexpr uint32_t kPrivateKeyFlags = kProtectedKeyFlags | kFlagSignRecover | kFlagAlwaysAuthenticate;
/// For a private key whose file has no flag word.
inline constexpr uint32_t kPrivateKeyDefaultFlags =
    kFlagModifiable | kFlagSensitive | kFlagAlwaysSensitive | kFlagNeverExtractable;

/// A key whose secret lies in a key file of the token, and never comes back from there.
template <class Generic>
class StoredPrivateKey : public StoredProtectedKey<Generic> {
public:
    // Together with the SetCopyable below, which does nothing, this keeps the bit clear whatever
    // value that setter is given.
    StoredPrivateKey() { this->SetFlag(kFlagCopyable, false); }

    pel::BufferDynamic GetSubject() const override { return this->GetField(CKA_SUBJECT); }
    void SetSubject(pel::ByteView theSubject) override { this->SetField(CKA_SUBJECT, theSubject); }
    bool IsSignRecover() const override { return this->GetFlag(kFlagSignRecover); }
    void SetSignRecover(bool theValue) override { this->SetFlag(kFlagSignRecover, theValue); }
    bool IsAlwaysAuthenticate() const override { return this->GetFlag(kFlagAlwaysAuthenticate); }
    void SetAlwaysAuthenticate(bool theValue) override { this->SetFlag(kFlagAlwaysAuthenticate, theValue); }

    // Ignored without an error, so a caller that sets the attribute can go on. StoredDomainParams
    // throws at the same place.
    void SetCopyable(bool) override {}
    ulpk::ObjectPtr Copy() const override { throw ulpk::Exception(CKR_FUNCTION_NOT_SUPPORTED); }
    // The value lies in the token's key file, so there is nothing to return. An empty buffer means
    // that the value is not available here, not that the key is empty.
    qor::SafeBuffer GetKeyValue() const override { return {}; }

    // Three calls settle four bits, because SetAlwaysSensitive also sets the sensitive one. A key
    // that arrives extractable and not sensitive leaves as sensitive, always sensitive, not
    // extractable and never extractable. KeyPairGeneration::BuildKeys calls this once the template
    // has been applied.
    void MarkGenerated() override {
        this->SetAlwaysSensitive(true);
        this->SetExtractable(false);
        this->SetNeverExtractable(true);
    }

protected:
    /// Follows the generic Create. A key is sensitive unless its template says otherwise, and only a private token
    /// object can have a key file.
    void PrepareImport(const ulpk::AttributeTemplate& theTemplate) {
        if (!theTemplate.HasSensitive()) this->MarkSensitive();
        // Reads the object and not the template, so the lifetime and the private flag must already
        // be set when this runs. That is why the generic Create goes first.
        ulpk::Require(this->GetLifetime() == ulpk::Lifetime::kToken && this->IsPrivateObject(),
                      CKR_ATTRIBUTE_VALUE_INVALID);
    }

    /// Hands the secret to the token. The attributes follow when the key is saved.
    void Import(EParamSet theSet, pel::ByteView theKeyBlock) {
        // A key that already has files takes no second secret. Otherwise the new ids would replace
        // the old ones, and the key would lose track of its first files.
        ulpk::Require(this->GetDataFileIds().IsEmpty(), CKR_TEMPLATE_INCONSISTENT);
        // The ids are stored only after LoadKeyM has returned, so a load that throws leaves the
        // key without files.
        this->SetDataFileIds(this->RequireToken()->GetStorage().LoadKeyM(theSet, theKeyBlock));
    }

    /// The body of Save. The files of a key pair lie in the private area, so no public object can get them.
    void SaveAsPrivate(const char* theRefusal) {
        ulpk::Require(this->IsPrivateObject() || !this->GetDataFileIds().IsEmpty(), CKR_ATTRIBUTE_VALUE_INVALID,
                      theRefusal);
        // Named outright to avoid virtual dispatch: a Save built on this method would otherwise be
        // called again without end.
        TokenStoredObject::Save();
    }
};

}  // namespace orb
