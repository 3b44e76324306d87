// The file layout of GOST domain parameters, and the names that they give S-boxes.
#include "objects/gost/tok_domain_params.h"

#include <algorithm>
#include <tuple>

#include "asn1/decode.h"
#include "framework/slot/slot.h"
#include "objects/gost/generic_secret_key.h"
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

/// Lower comes first: the built-in objects, then those on the token, public ones first and by their attribute files,
/// then the session objects in the order in which they were made. Every process ranks stored objects alike.
auto RankOf(const TokUAGostDomainParams& theParams) {
    const ulpk::Lifetime lifetime = theParams.GetLifetime();
    const int kind = lifetime == ulpk::Lifetime::kBuiltIn ? 0 : lifetime == ulpk::Lifetime::kToken ? 1 : 2;
    return std::tuple(kind, theParams.GetDataFileIds().IsPrivate(), theParams.GetAttrFileId(),
                      theParams.GetObjectHandle());
}

/// The private objects' names are seen only under the user's login.
bool MayHideNames(Token& theToken) {
    return theToken.IsUserPinInitialized() && !theToken.IsUserLoggedIn();
}

/// The built-in objects rank first, so under a standard name a stored object gives no key its S-box.
bool IsShadowedByBuiltIn(const Token& theToken, pel::ByteView theName) {
    return std::ranges::any_of(FindNamed(theToken, theName), [](const ParamsPtr& params) {
        return params->GetLifetime() == ulpk::Lifetime::kBuiltIn;
    });
}

bool IsNamedByTokenKey(const Token& theToken, pel::ByteView theName) {
    const std::shared_ptr<ulpk::Slot> slot = theToken.GetSlot();
    bool isNamed = false;
    if (!slot) return isNamed;
    slot->ForEachObject(
        [&](const ulpk::ObjectPtr& theObject) {
            const auto* key = dynamic_cast<const ulpk::TokUAGostSecretKey*>(theObject.get());
            if (key != nullptr && key->IsTokenObject() &&
                std::ranges::equal(pel::ByteView(key->GetGostParams()), theName))
                isNamed = true;
            return !isNamed;
        },
        nullptr);
    return isNamed;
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
    // One of the private objects may bear this name.
    ulpk::Require(GetId().empty() || !MayHideNames(*token), CKR_USER_NOT_LOGGED_IN, "Private names are out of sight");
    // Another process may have given the name an S-box since this one last listed the token.
    token->RefreshAllIfStale();
    for (const ParamsPtr& other : FindNamed(*token, GetId())) {
        ulpk::Require(other->GetNamedSBox() == GetNamedSBox(), CKR_TEMPLATE_INCONSISTENT, "The name has another S-box");
    }
}

void TokUAGostDomainParams::CheckDestruction() const {
    if (GetId().empty()) return;
    const std::shared_ptr<Token> token = RequireToken();
    ulpk::Require(!MayHideNames(*token), CKR_USER_NOT_LOGGED_IN, "Private keys are out of sight");
    if (!IsTokenObject()) return;
    // Another process may have stored a key since this one last listed the token.
    token->RefreshAllIfStale();
    ulpk::Require(IsShadowedByBuiltIn(*token, GetId()) || !IsNamedByTokenKey(*token, GetId()), CKR_FUNCTION_FAILED,
                  "A token key names the parameters");
}

pel::BufferDynamic TokUAGostDomainParams::GetNamedSBox() const {
    return pel::BufferDynamic(StripDkeHeader(GetGostParams()));
}

std::optional<pel::BufferDynamic> TokUAGostDomainParams::FindNamedSBox(const Token& theToken, pel::ByteView theName,
                                                                       NameScope theScope) {
    std::vector<ParamsPtr> named = FindNamed(theToken, theName);
    std::erase_if(named, [&](const ParamsPtr& params) {
        return (theScope.tokenObjectsOnly && !params->IsTokenObject()) ||
               (!theScope.withPrivate && params->IsPrivateObject());
    });
    if (named.empty()) return std::nullopt;
    const auto first = std::ranges::min_element(named, {}, [](const ParamsPtr& params) { return RankOf(*params); });
    return (*first)->GetNamedSBox();
}

void TokUAGostDomainParams::LinkAlgorithmId() {
    throw ulpk::Exception(CKR_FUNCTION_FAILED, "TokUAGostDomainParams is not linked with public key algorithm id now");
}

}  // namespace orb
