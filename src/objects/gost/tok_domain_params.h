// A named S-box: one of the ten that are built in, or one that a host has created.
#pragma once

#include "objects/gost/generic_domain_params.h"
#include "objects/key/stored_domain_params.h"

namespace orb {

class TokUAGostDomainParams final : public StoredDomainParams<ulpk::TokUAGostDomainParams> {
public:
    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }
    /// Gives a token that supports GOST keys one object for each standard S-box.
    static void AddBuiltIn(Token& theToken);

    // Both make the S-box known to the token's keys.
    void Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) override;
    void Load() override;

    pel::BufferDynamic GetId() const override { return GetField(CKA_ID); }
    void SetId(pel::ByteView theId) override;
    pel::BufferDynamic GetGostParams() const override { return GetField(CKA_GOST_SBOXES); }
    void SetGostParams(pel::ByteView theParams) override;

    std::string Dump() const override { return Describe("ID", CKA_ID); }
    [[noreturn]] static void LinkAlgorithmId();

private:
    const StoredLayout& GetLayout() const override;
    void Register() const;
};

}  // namespace orb
