// A DSTU 4145 private key as the token keeps it. The module never holds its value.
#pragma once

#include "objects/dstu4145/generic_mechanisms.h"
#include "objects/dstu4145/generic_private_key.h"
#include "objects/key/stored_key.h"

namespace orb {

inline constexpr ulpk::MechanismList UASgnPrivateKeyAllowedMechanisms = ulpk::kUASgnKeyMechanisms;

class TokUASgnPrivateKey final : public StoredPrivateKey<ulpk::TokUASgnPrivateKey> {
public:
    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }

    /// Imports the template's CKA_VALUE. Without one, the key has attributes and no key file.
    void Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) override;
    void Save() override { SaveAsPrivate("DSTU4145 private key could not be public object"); }

    pel::BufferDynamic GetEcParams() const override { return GetField(CKA_EC_PARAMS); }
    void SetEcParams(pel::ByteView theParams) override { SetField(CKA_EC_PARAMS, theParams); }
    qor::SafeBuffer GetValue() const override;
    void SetValue(pel::ByteView) override {}

    ulpk::MechanismList GetAllowedMechanisms() const override { return UASgnPrivateKeyAllowedMechanisms; }
    void SetDefaultUsage() override;
    CK_ULONG GetSize() const override;

private:
    const StoredLayout& GetLayout() const override;
};

}  // namespace orb
