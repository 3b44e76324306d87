// An RSA private key as the token keeps it. The module knows its modulus and nothing more.
#pragma once

#include "objects/key/stored_key.h"
#include "objects/rsa/generic_private_key.h"
#include "objects/rsa/stored_rsa_key.h"

namespace orb {

class TokRsaPrivateKey final : public StoredRsaKey<StoredPrivateKey<ulpk::TokRsaPrivateKey>> {
public:
    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }

    pel::BufferDynamic GetModulus() const override { return GetField(CKA_MODULUS); }
    void SetModulus(pel::ByteView theModulus) override { SetField(CKA_MODULUS, theModulus); }

    // The secret parts go from the template straight to the token, which never gives them back.
    qor::SafeBuffer GetPrivateExponent() const override { RefuseSecret("GetPrivateExponent"); }
    void SetPrivateExponent(pel::ByteView) override {}
    qor::SafeBuffer GetPrime1() const override { RefuseSecret("GetPrime1"); }
    void SetPrime1(pel::ByteView) override {}
    qor::SafeBuffer GetPrime2() const override { RefuseSecret("GetPrime2"); }
    void SetPrime2(pel::ByteView) override {}
    qor::SafeBuffer GetExponent1() const override { RefuseSecret("GetExponent1"); }
    void SetExponent1(pel::ByteView) override {}
    qor::SafeBuffer GetExponent2() const override { RefuseSecret("GetExponent2"); }
    void SetExponent2(pel::ByteView) override {}
    qor::SafeBuffer GetCoefficient() const override { RefuseSecret("GetCoefficient"); }
    void SetCoefficient(pel::ByteView) override {}

    ulpk::MechanismList GetAllowedMechanisms() const override { return RsaPrivateKeyAllowedMechanisms; }
    void SetDefaultUsage() override;
    CK_ULONG GetSize() const override;
    /// Imports the key into the token.
    void Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) override;
    void Save() override { SaveAsPrivate(""); }

private:
    [[noreturn]] static void RefuseSecret(const char* theGetter);
    const StoredLayout& GetLayout() const override;
};

}  // namespace orb
