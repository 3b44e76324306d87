// The file layout of a GOST key, and how it finds its S-box.
#include "objects/gost/tok_secret_key.h"

#include "objects/gost/gost_support.h"
#include "objects/gost/tok_domain_params.h"
#include "orbcrypt/dke.h"
#include "token/storage/storage_guards.h"

namespace orb {
namespace {

constexpr uint32_t kFlags = kProtectedKeyFlags | kFlagEncrypt | kFlagVerify | kFlagWrap | kFlagTrusted;
constexpr StoredLayout kLayout{StoredKind::kGostSecretKey, kFlags, kKeyFields<CKA_GOST_SBOXES>};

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
}

void TokUAGostSecretKey::Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) {
    ulpk::TokUAGostSecretKey::Create(theOwner, theTemplate);
    RequireGostSupport(*RequireToken());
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

pel::BufferDynamic TokUAGostSecretKey::ResolveDke(pel::ByteView theParams, CK_RV theFailure) const {
    pel::BufferDynamic dke;
    if (DecodeDke(theParams, dke, CKR_ATTRIBUTE_VALUE_INVALID)) return dke;
    // A name is looked up each time: what a token key does now, it must do after a restart too.
    std::optional<pel::BufferDynamic> named =
        TokUAGostDomainParams::FindNamedSBox(*RequireToken(), theParams, IsTokenObject());
    ulpk::Require(named.has_value(), theFailure);
    return std::move(*named);
}

void TokUAGostSecretKey::SetGostParams(pel::ByteView theParams) {
    ResolveDke(theParams, CKR_ATTRIBUTE_VALUE_INVALID);
    SetField(CKA_GOST_SBOXES, theParams);
}

void TokUAGostSecretKey::Save() {
    // A creation or copy may have made a session key's name a token key's.
    if (IsNew()) ResolveDke(GetGostParams(), CKR_ATTRIBUTE_VALUE_INVALID);
    StoredProtectedKey::Save();
}

TokUAGostSecretKey::Material TokUAGostSecretKey::GetMaterial() const {
    Material material = ReadMaterial();
    ulpk::Require(material.keyValue.size() == kGostKeySize, CKR_KEY_SIZE_RANGE, "Key value size != 32");
    // The domain parameters that gave the name may have gone since the key took it.
    material.dke = ResolveDke(material.gostParams, CKR_DOMAIN_PARAMS_INVALID);
    return material;
}

TokUAGostSecretKey::Material TokUAGostSecretKey::ReadMaterial() const {
    // Each operation starts here, so it must not wait for another session's device call while all is in memory.
    constexpr CK_ATTRIBUTE_TYPE kMaterialFields[] = {CKA_GOST_SBOXES};
    if (std::optional<CachedValues> cached = ReadCached(kMaterialFields))
        return {.keyValue = std::move(cached->value), .dke = {}, .gostParams = std::move(cached->fields[0])};
    // Every change of a key holds the storage's lock, so a new value never meets an old S-box here.
    const std::shared_ptr<Token> token = RequireToken();
    const TokenStorage::OperationGuard guard(token->GetStorage());
    // The value comes first: reading it from the token may refresh the attribute.
    qor::SafeBuffer value = GetValue();
    return {.keyValue = std::move(value), .dke = {}, .gostParams = GetGostParams()};
}

void TokUAGostSecretKey::LinkAlgorithmId() {
    throw ulpk::Exception(CKR_FUNCTION_FAILED, "TokUAGostSecretKey is not linked with public key algorithm id now");
}

}  // namespace orb
