// The file layout of GOST domain parameters, and the names that they give S-boxes.
#include "objects/gost/tok_domain_params.h"

#include <algorithm>
#include <tuple>

#include "asn1/decode.h"
#include "framework/slot/slot.h"
#include "objects/gost/gost_support.h"
#include "orbcrypt/dke.h"
#include "orbcrypt/sboxes.h"

namespace orb {
namespace {

constexpr StoredLayout::Field kFields[] = {{CKA_GOST_SBOXES, StoredLayout::Presence::kAlways}, {CKA_LABEL}, {CKA_ID}};
constexpr StoredLayout kLayout{StoredKind::kGostDomainParams, kDomainParamsFlags, kFields};

using ParamsPtr = std::shared_ptr<const TokUAGostDomainParams>;

/// The intact GOST domain parameters of the token's slot that bear the name. A half-loaded one may have lost it.
std::vector<ParamsPtr> FindNamed(const Token& theToken, pel::ByteView theName) {
    std::vector<ParamsPtr> named;
    const std::shared_ptr<ulpk::Slot> slot = theToken.GetSlot();
    if (!slot || theName.empty()) return named;
    slot->ForEachObject(
        [&](const ulpk::ObjectPtr& theObject) {
            auto params = std::dynamic_pointer_cast<const TokUAGostDomainParams>(theObject);
            if (params && params->IsIntact() && std::ranges::equal(pel::ByteView(params->GetId()), theName))
                named.push_back(std::move(params));
            return true;
        },
        nullptr);
    return named;
}

/// Lower comes first: the built-in objects, then those on the token as their index lists them, public ones first,
/// then the session objects in the order in which they were made.
auto RankOf(const TokUAGostDomainParams& theParams) {
    const ulpk::Lifetime lifetime = theParams.GetLifetime();
    const int kind = lifetime == ulpk::Lifetime::kBuiltIn ? 0 : lifetime == ulpk::Lifetime::kToken ? 1 : 2;
    return std::tuple(kind, theParams.GetDataFileIds().IsPrivate(), theParams.GetIndexPosition(),
                      theParams.GetObjectHandle());
}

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
    const std::shared_ptr<Token> token = RequireToken();
    RequireGostSupport(*token);
    // The private objects' names are seen only under the user's login, and one of them may be this name.
    const bool mayHideNames = token->IsUserPinInitialized() && !token->IsUserLoggedIn();
    ulpk::Require(GetId().empty() || !mayHideNames, CKR_USER_NOT_LOGGED_IN, "Private names are out of sight");
    // Another process may have given the name an S-box since this one last listed the token.
    token->RefreshAllIfStale();
    for (const ParamsPtr& other : FindNamed(*token, GetId())) {
        ulpk::Require(other->GetNamedSBox() == GetNamedSBox(), CKR_TEMPLATE_INCONSISTENT, "The name has another S-box");
    }
}

pel::BufferDynamic TokUAGostDomainParams::GetNamedSBox() const {
    return pel::BufferDynamic(StripDkeHeader(GetGostParams()));
}

std::optional<pel::BufferDynamic> TokUAGostDomainParams::FindNamedSBox(const Token& theToken, pel::ByteView theName,
                                                                       bool theTokenObjectsOnly) {
    std::vector<ParamsPtr> named = FindNamed(theToken, theName);
    if (theTokenObjectsOnly) std::erase_if(named, [](const ParamsPtr& params) { return !params->IsTokenObject(); });
    if (named.empty()) return std::nullopt;
    const auto first = std::ranges::min_element(named, {}, [](const ParamsPtr& params) { return RankOf(*params); });
    return (*first)->GetNamedSBox();
}

void TokUAGostDomainParams::LinkAlgorithmId() {
    throw ulpk::Exception(CKR_FUNCTION_FAILED, "TokUAGostDomainParams is not linked with public key algorithm id now");
}

}  // namespace orb
