// The file layout of a GOST key, and how it finds its S-box.
#include "objects/gost/tok_secret_key.h"

#include "framework/best_effort.h"
#include "objects/gost/gost_support.h"
#include "objects/gost/tok_domain_params.h"
#include "orbcrypt/dke.h"
#include "token/storage/storage_guards.h"

namespace orb {
namespace {

constexpr uint32_t kFlags = kProtectedKeyFlags | kFlagEncrypt | kFlagVerify | kFlagWrap | kFlagTrusted;
constexpr StoredLayout kLayout{StoredKind::kGostSecretKey, kFlags, kKeyFields<CKA_GOST_SBOXES>};
/// A field that the layout leaves out, so it lives in memory only.
constexpr CK_ATTRIBUTE_TYPE kSBoxInUse = CKA_VENDOR_DEFINED | 0x0E5B0001;

}  // namespace

ulpk::StorageObjectPtr TokUAGostSecretKey::CreateInstance() {
    return std::make_shared<TokUAGostSecretKey>();
}

ulpk::ObjectPtr TokUAGostSecretKey::Copy() const {
    return CopyAs<TokUAGostSecretKey>();
}

const StoredLayout& TokUAGostSecretKey::GetLayout() const {
    return kLayout;
}

void TokUAGostSecretKey::InitDefaults() {
    SetField(CKA_GOST_SBOXES, GostSBoxTables.front());
    SetField(kSBoxInUse, StripDkeHeader(GostSBoxTables.front()));
}

void TokUAGostSecretKey::Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) {
    ulpk::TokUAGostSecretKey::Create(theOwner, theTemplate);
    RequireGostSupport(*RequireToken());
    TakeSBox(true);
}

CK_RV TokUAGostSecretKey::SetAttributeValue(ulpk::AttributeTemplate& theTemplate) {
    const pel::BufferDynamic paramsBefore = GetGostParams();
    const pel::BufferDynamic before = GetField(kSBoxInUse);
    const CK_RV result = ulpk::TokUAGostSecretKey::SetAttributeValue(theTemplate);
    // The same name again is no new S-box: the name may give another one by now.
    const bool isNewSBox = GetGostParams() != paramsBefore;
    if (result != CKR_OK || !(isNewSBox || IsCopying())) return result;
    // A copy may have become a token object or a public one, and so see other names.
    return ulpk::Attempt([&] {
        TakeSBox(true);
        ulpk::Require(isNewSBox || GetField(kSBoxInUse) == before, CKR_TEMPLATE_INCONSISTENT,
                      "The name gives the copy another S-box");
    });
}

void TokUAGostSecretKey::InitFromStored(ulpk::AttributeTemplate& theStored) {
    StoredProtectedKey::InitFromStored(theStored);
    // The load is a listing already.
    TakeSBox(false);
}

void TokUAGostSecretKey::SetDefaultUsage() {
    for (const StoredFlag usage : {kFlagEncrypt, kFlagDecrypt, kFlagWrap, kFlagUnwrap, kFlagSign, kFlagVerify})
        SetFlag(usage, true);
}

void TokUAGostSecretKey::MarkGenerated() {
    SetAlwaysSensitive(IsSensitive());
    SetNeverExtractable(!IsExtractable());
}

void TokUAGostSecretKey::SetValue(pel::ByteView theValue) {
    ulpk::Require(theValue.size() == kGostKeySize, CKR_ATTRIBUTE_VALUE_INVALID);
    SetLazyValue(theValue);
}

void TokUAGostSecretKey::SetGostParams(pel::ByteView theParams) {
    pel::BufferDynamic unused;
    DecodeDke(theParams, unused, CKR_ATTRIBUTE_VALUE_INVALID);
    SetField(CKA_GOST_SBOXES, theParams);
}

void TokUAGostSecretKey::TakeSBox(bool theListFirst) {
    const pel::BufferDynamic params = GetGostParams();
    pel::BufferDynamic dke;
    if (!DecodeDke(params, dke, CKR_ATTRIBUTE_VALUE_INVALID)) {
        const std::shared_ptr<Token> token = RequireToken();
        // Another process may have stored the name since this one last listed the token.
        if (theListFirst) token->RefreshAllIfStale();
        // A public key would outlive the login under which a private name is in sight.
        const NameScope scope{.tokenObjectsOnly = IsTokenObject(),
                              .withPrivate = IsPrivateObject() && token->IsUserLoggedIn()};
        std::optional<pel::BufferDynamic> named = TokUAGostDomainParams::FindNamedSBox(*token, params, scope);
        ulpk::Require(named.has_value(), CKR_ATTRIBUTE_VALUE_INVALID);
        dke = std::move(*named);
    }
    SetField(kSBoxInUse, dke);
}

TokUAGostSecretKey::Material TokUAGostSecretKey::GetMaterial() const {
    Material material = ReadMaterial();
    ulpk::Require(material.keyValue.size() == kGostKeySize, CKR_KEY_SIZE_RANGE, "Key value size != 32");
    return material;
}

TokUAGostSecretKey::Material TokUAGostSecretKey::ReadMaterial() const {
    // Each operation starts here, so it must not wait for another session's device call while all is in memory.
    constexpr CK_ATTRIBUTE_TYPE kMaterialFields[] = {kSBoxInUse, CKA_GOST_SBOXES};
    if (std::optional<CachedValues> cached = ReadCached(kMaterialFields)) {
        return {.keyValue = std::move(cached->value),
                .dke = std::move(cached->fields[0]),
                .gostParams = std::move(cached->fields[1])};
    }
    // Every change of a key holds the storage's lock, so a new value never meets an old S-box here.
    const std::shared_ptr<Token> token = RequireToken();
    const TokenStorage::OperationGuard guard(token->GetStorage());
    // The value comes first: reading it from the token may refresh the attribute.
    qor::SafeBuffer value = GetValue();
    return {.keyValue = std::move(value), .dke = GetField(kSBoxInUse), .gostParams = GetGostParams()};
}

void TokUAGostSecretKey::LinkAlgorithmId() {
    throw ulpk::Exception(CKR_FUNCTION_FAILED, "TokUAGostSecretKey is not linked with public key algorithm id now");
}

}  // namespace orb
