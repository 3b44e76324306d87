// The file layout of GOST domain parameters, and their registration.
#include "objects/gost/tok_domain_params.h"

#include "asn1/decode.h"
#include "objects/gost/gost_support.h"
#include "orbcrypt/sboxes.h"

namespace orb {
namespace {

constexpr StoredLayout::Field kFields[] = {{CKA_GOST_SBOXES, StoredLayout::Presence::kAlways}, {CKA_LABEL}, {CKA_ID}};
constexpr StoredLayout kLayout{StoredKind::kGostDomainParams, kDomainParamsFlags, kFields};

}  // namespace

ulpk::StorageObjectPtr TokUAGostDomainParams::CreateInstance() {
    return std::make_shared<TokUAGostDomainParams>();
}

const StoredLayout& TokUAGostDomainParams::GetLayout() const {
    return kLayout;
}

void TokUAGostDomainParams::AddBuiltIn(Token& theToken) {
    if (!theToken.GetStorage().IsDHSupportedM()) return;
    for (size_t i = 0; i < kGostSBoxCount; ++i) {
        const auto params = std::make_shared<TokUAGostDomainParams>();
        params->SetLabel(pel::AsBytes(kGostSBoxOidTexts[i]));
        params->SetId(GostSBoxOids[i]);
        params->SetGostParams(GostSBoxTables[i]);
        theToken.AddBuiltInObject(params);
    }
}

void TokUAGostDomainParams::SetId(pel::ByteView theId) {
    ulpk::Require(theId.empty() || asn1::DecodeSBoxOid(theId), CKR_ATTRIBUTE_VALUE_INVALID, "Cannot decode OID");
    SetField(CKA_ID, theId);
}

void TokUAGostDomainParams::SetGostParams(pel::ByteView theParams) {
    ulpk::Require(theParams.empty() || asn1::DecodeSBoxValue(theParams), CKR_ATTRIBUTE_VALUE_INVALID,
                  "Cannot decode SBox value");
    SetField(CKA_GOST_SBOXES, theParams);
}

void TokUAGostDomainParams::Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) {
    Init(theOwner, theTemplate);
    RequireGostSupport(*RequireToken());
    Register();
}

void TokUAGostDomainParams::Load() {
    TokenStoredObject::Load();
    Register();
}

void TokUAGostDomainParams::Register() const {
    RequireToken()->GetParamsStorage().Add(GetId(), GetKeyType(), GetGostParams());
}

void TokUAGostDomainParams::LinkAlgorithmId() {
    throw ulpk::Exception(CKR_FUNCTION_FAILED, "TokUAGostDomainParams is not linked with public key algorithm id now");
}

}  // namespace orb
