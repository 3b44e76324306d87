// One of a token's DSTU 4145 curves, shown as an object. It is never stored.
#pragma once

#include "objects/dstu4145/generic_domain_params.h"
#include "objects/key/stored_domain_params.h"

namespace orb {

class TokUASgnDomainParams final : public StoredDomainParams<ulpk::TokUASgnDomainParams> {
public:
    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }
    /// Gives the token one object for each curve that it supports.
    static void AddBuiltIn(Token& theToken);

    pel::BufferDynamic GetEcParams() const override { return GetField(CKA_EC_PARAMS); }
    void SetEcParams(pel::ByteView theParams) override { SetField(CKA_EC_PARAMS, theParams); }
    uint32_t GetParamSet() const { return paramSet_; }
    void SetParamSet(uint32_t theSet) { paramSet_ = theSet; }
    [[noreturn]] static void LinkAlgorithmId(pel::ByteView theId, uint32_t theSet);

    void Save() override {}
    void Load() override { SetDefaults(); }
    bool UpdateFrom(const TokenStoredObject&) override { return false; }

private:
    const StoredLayout& GetLayout() const override;

    uint32_t paramSet_ = 0;
};

}  // namespace orb
