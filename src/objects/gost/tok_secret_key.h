// A GOST 28147-89 key as the token keeps it. The token only stores it: the module does the computing.
#pragma once

#include "objects/gost/generic_secret_key.h"
#include "objects/key/stored_key.h"

namespace orb {

inline constexpr CK_MECHANISM_TYPE GostSecretKeyAllowedMechanisms[] = {
    CKM_GOST28147_ECB, CKM_GOST28147_CNT, CKM_GOST28147_CFB, CKM_GOST28147_MAC, CKM_GOST28147_WRAP};

class TokUAGostSecretKey final : public StoredProtectedKey<ulpk::TokUAGostSecretKey> {
public:
    /// All that a mechanism takes from a key, as it was at one moment.
    struct Material {
        qor::SafeBuffer keyValue;
        pel::BufferDynamic dke;
        pel::BufferDynamic gostParams;
    };

    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }

    TokUAGostSecretKey() { InitDefaults(); }
    void InitDefaults() override;
    void Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) override;
    /// A copy computes under its source's S-box, unless its template gives an unprotected key another one.
    CK_RV SetAttributeValue(ulpk::AttributeTemplate& theTemplate) override;
    ulpk::ObjectPtr Copy() const override;

    pel::BufferDynamic GetGostParams() const override { return GetField(CKA_GOST_SBOXES); }
    /// The S-box that the value gives is found once the whole template has been taken, since what a key may see
    /// depends on its other attributes.
    void SetGostParams(pel::ByteView theParams) override;
    qor::SafeBuffer GetValue() const override { return GetLazyValue(); }
    void SetValue(pel::ByteView theValue) override;
    qor::SafeBuffer GetKeyValue() const override { return GetValue(); }
    /// Refuses a key whose value is missing or damaged.
    Material GetMaterial() const;

    bool IsEncrypt() const override { return GetFlag(kFlagEncrypt); }
    void SetEncrypt(bool theValue) override { SetFlag(kFlagEncrypt, theValue); }
    bool IsVerify() const override { return GetFlag(kFlagVerify); }
    void SetVerify(bool theValue) override { SetFlag(kFlagVerify, theValue); }
    bool IsWrap() const override { return GetFlag(kFlagWrap); }
    void SetWrap(bool theValue) override { SetFlag(kFlagWrap, theValue); }
    bool IsTrusted() const override { return GetFlag(kFlagTrusted); }
    void SetTrusted(bool theValue) override { SetFlag(kFlagTrusted, theValue); }
    pel::BufferDynamic GetSubject() const { return GetField(CKA_SUBJECT); }
    void SetSubject(pel::ByteView theSubject) { SetField(CKA_SUBJECT, theSubject); }

    ulpk::MechanismList GetAllowedMechanisms() const override { return GostSecretKeyAllowedMechanisms; }
    void SetDefaultUsage() override;
    /// The template alone decides how a generated key is protected; it has been so since it was made.
    void MarkGenerated() override;
    [[noreturn]] static void LinkAlgorithmId();

protected:
    void InitFromStored(ulpk::AttributeTemplate& theStored) override;

private:
    const StoredLayout& GetLayout() const override;
    Material ReadMaterial() const;
    /// From now on the key computes under the S-box that its attribute holds or names, as the objects that it may see
    /// give it now: a name is looked up only when a key is made, loaded or given a new S-box. The size is checked
    /// only when a mechanism expands it. CKR_ATTRIBUTE_VALUE_INVALID when nothing in sight has the name.
    void TakeSBox(bool theListFirst);
};

using GostKeyPtr = std::shared_ptr<TokUAGostSecretKey>;

}  // namespace orb
