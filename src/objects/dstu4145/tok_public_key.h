// A DSTU 4145 public key as the token keeps it. The point lies in the data file, and is read when first needed.
#pragma once

#include "objects/dstu4145/generic_mechanisms.h"
#include "objects/dstu4145/generic_public_key.h"
#include "objects/key/stored_key.h"

namespace orb {

inline constexpr ulpk::MechanismList UASgnPublicKeyAllowedMechanisms = ulpk::kUASgnKeyMechanisms;

class TokUASgnPublicKey final : public StoredPublicKey<ulpk::TokUASgnPublicKey> {
public:
    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }

    pel::BufferDynamic GetEcParams() const override { return GetField(CKA_EC_PARAMS); }
    void SetEcParams(pel::ByteView theParams) override { SetField(CKA_EC_PARAMS, theParams); }
    pel::BufferDynamic GetEcPoint() const override;
    void SetEcPoint(pel::ByteView thePoint) override;

    ulpk::MechanismList GetAllowedMechanisms() const override { return UASgnPublicKeyAllowedMechanisms; }
    void SetDefaultUsage() override { SetVerify(true); }
    void SetExtractable(bool theValue) override;
    ulpk::ObjectPtr Copy() const override;

private:
    const StoredLayout& GetLayout() const override;
};

}  // namespace orb
