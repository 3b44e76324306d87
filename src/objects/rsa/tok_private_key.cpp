// The file layout of an RSA private key, and its import.
#include "objects/rsa/tok_private_key.h"

#include "objects/rsa/number_list.h"

namespace orb {
namespace {

constexpr StoredLayout kLayout{StoredKind::kRsaPrivateKey, kPrivateKeyFlags, kKeyFields<CKA_MODULUS>,
                               kPrivateKeyDefaultFlags};

/// In the order in which the token takes them. The first two are as long as the modulus, the others half as long.
constexpr std::array<CK_ATTRIBUTE_TYPE, 7> kKeyParts = {
    CKA_MODULUS, CKA_PRIVATE_EXPONENT, CKA_PRIME_1, CKA_PRIME_2, CKA_EXPONENT_1, CKA_EXPONENT_2, CKA_COEFFICIENT};
constexpr size_t kFullParts = 2;
constexpr size_t kHalfParts = kKeyParts.size() - kFullParts;

qor::SafeBuffer MakeKeyBlock(const ulpk::AttributeTemplate& theTemplate) {
    std::array<pel::ByteView, kKeyParts.size()> parts;
    std::ranges::transform(kKeyParts, parts.begin(), [&](CK_ATTRIBUTE_TYPE type) {
        ulpk::Require(theTemplate.Has(type), CKR_TEMPLATE_INCOMPLETE);
        return theTemplate.FindBytes(type);
    });
    return EncodeNumberList(parts);
}

constexpr size_t EstimateKeyFileSize(size_t theModulusSize) {
    constexpr size_t kOverheadOfAFile = 16;
    return kFullParts * theModulusSize + kHalfParts * (theModulusSize / 2) + kKeyParts.size() * kNumberLengthSize +
           kOverheadOfAFile;
}

}  // namespace

ulpk::StorageObjectPtr TokRsaPrivateKey::CreateInstance() {
    return std::make_shared<TokRsaPrivateKey>();
}

void TokRsaPrivateKey::Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) {
    ulpk::TokRsaPrivateKey::Create(theOwner, theTemplate);
    PrepareImport(theTemplate);
    const EParamSet paramSet = RequireRsaParamSet(GetModulusBits(), CKR_ATTRIBUTE_VALUE_INVALID);
    Import(paramSet, MakeKeyBlock(theTemplate));
}

void TokRsaPrivateKey::SetDefaultUsage() {
    SetDecrypt(true);
    SetSign(true);
    SetSignRecover(true);
}

CK_ULONG TokRsaPrivateKey::GetSize() const {
    return StoredRsaKey::GetSize() + static_cast<CK_ULONG>(EstimateKeyFileSize(BitsToBytes(GetModulusBits())));
}

void TokRsaPrivateKey::RefuseSecret(const char* theGetter) {
    throw ulpk::Exception(CKR_KEY_UNEXTRACTABLE, std::string("TokRsaPrivateKey::") + theGetter + " unextractable");
}

const StoredLayout& TokRsaPrivateKey::GetLayout() const {
    return kLayout;
}

}  // namespace orb
