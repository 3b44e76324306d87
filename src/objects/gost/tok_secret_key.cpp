// The file layout of a GOST key, and how it finds its S-box.
#include "objects/gost/tok_secret_key.h"

#include "objects/gost/gost_support.h"
#include "orbcrypt/dke.h"
#include "token/storage/storage_guards.h"

namespace orb {
namespace {

constexpr uint32_t kFlags = kProtectedKeyFlags | kFlagEncrypt | kFlagVerify | kFlagWrap | kFlagTrusted;
constexpr StoredLayout kLayout{StoredKind::kGostSecretKey, kFlags, kKeyFields<CKA_GOST_SBOXES>};

/// No attribute, and not saved. As a field, the S-box in use follows its attribute through copies and refreshes.
constexpr CK_ATTRIBUTE_TYPE kDkeField = CKA_VENDOR_DEFINED;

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
    SetField(kDkeField, kDefaultDke);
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

pel::BufferDynamic TokUAGostSecretKey::ResolveDke(pel::ByteView theParams) const {
    pel::BufferDynamic dke;
    if (DecodeDke(theParams, dke, CKR_ATTRIBUTE_VALUE_INVALID)) return dke;
    const pel::BufferDynamic named = RequireToken()->GetParamsStorage().Lookup(theParams, GetKeyType());
    ulpk::Require(!named.empty(), CKR_ATTRIBUTE_VALUE_INVALID);
    return pel::BufferDynamic(StripDkeHeader(named));
}

void TokUAGostSecretKey::SetGostParams(pel::ByteView theParams) {
    SetField(kDkeField, ResolveDke(theParams));
    SetField(CKA_GOST_SBOXES, theParams);
}

pel::BufferDynamic TokUAGostSecretKey::GetDke() const {
    return GetField(kDkeField);
}

TokUAGostSecretKey::Material TokUAGostSecretKey::GetMaterial() const {
    Material material = ReadMaterial();
    ulpk::Require(material.keyValue.size() == kGostKeySize, CKR_KEY_SIZE_RANGE, "Key value size != 32");
    return material;
}

TokUAGostSecretKey::Material TokUAGostSecretKey::ReadMaterial() const {
    // Each operation starts here, so it must not wait for another session's device call while all is in memory.
    constexpr CK_ATTRIBUTE_TYPE kMaterialFields[] = {kDkeField, CKA_GOST_SBOXES};
    if (std::optional<CachedValues> cached = ReadCached(kMaterialFields)) {
        return {std::move(cached->value), std::move(cached->fields[0]), std::move(cached->fields[1])};
    }
    // Every change of a key holds the storage's lock, so a new value never meets an old S-box here.
    const std::shared_ptr<Token> token = RequireToken();
    const TokenStorage::OperationGuard guard(token->GetStorage());
    // The value comes first: reading it from the token may refresh the other two.
    return {GetValue(), GetDke(), GetGostParams()};
}

void TokUAGostSecretKey::LinkAlgorithmId() {
    throw ulpk::Exception(CKR_FUNCTION_FAILED, "TokUAGostSecretKey is not linked with public key algorithm id now");
}

}  // namespace orb
