// An RSA public key as the token keeps it, and the blob in which the token takes and gives one.
#pragma once

#include "objects/key/stored_key.h"
#include "objects/rsa/generic_public_key.h"
#include "objects/rsa/stored_rsa_key.h"

namespace orb {

class TokRsaPublicKey final : public StoredRsaKey<StoredPublicKey<ulpk::TokRsaPublicKey>> {
public:
    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }

    static EParamSet ModulusBitsToParamSet(CK_ULONG theBits);
    /// The blob is the number list of the modulus and the exponent.
    static pel::BufferDynamic MakeTokenKeyBlob(pel::ByteView theModulus, CK_ULONG theBits);
    /// The modulus in a blob from the token, which must be exactly a key of that parameter set.
    static pel::BufferDynamic ExtractModulus(pel::ByteView theBlob, EParamSet theParamSet);

    pel::BufferDynamic GetModulus() const override { return GetLazyValue(); }
    void SetModulus(pel::ByteView theModulus) override { SetLazyValue(theModulus); }

    ulpk::MechanismList GetAllowedMechanisms() const override { return RsaPublicKeyAllowedMechanisms; }
    void SetDefaultUsage() override;
    void SetExtractable(bool) override { throw ulpk::Exception(CKR_FUNCTION_FAILED); }
    ulpk::ObjectPtr Copy() const override;

private:
    const StoredLayout& GetLayout() const override;
};

}  // namespace orb
