// The file layout of an RSA public key, and its blob.
#include "objects/rsa/tok_public_key.h"

#include "objects/rsa/number_list.h"
#include "support/byte_order.h"

namespace orb {
namespace {

constexpr StoredLayout kLayout{StoredKind::kRsaPublicKey, kPublicKeyFlags, kKeyFields<>};

constexpr size_t kExponentFieldSize = kNumberLengthSize + RsaFixedPublicExponent.size();

}  // namespace

ulpk::StorageObjectPtr TokRsaPublicKey::CreateInstance() {
    return std::make_shared<TokRsaPublicKey>();
}

EParamSet TokRsaPublicKey::ModulusBitsToParamSet(CK_ULONG theBits) {
    return RequireRsaParamSet(theBits, CKR_ATTRIBUTE_VALUE_INVALID, "Modulus bits should be 1024, 1536 or 2048");
}

pel::BufferDynamic TokRsaPublicKey::MakeTokenKeyBlob(pel::ByteView theModulus, CK_ULONG theBits) {
    RequireRsaParamSet(theBits, CKR_GENERAL_ERROR);
    ulpk::Require(theModulus.size() == BitsToBytes(theBits), CKR_GENERAL_ERROR);
    const pel::ByteView numbers[] = {theModulus, RsaFixedPublicExponent};
    return EncodeNumberList(numbers);
}

pel::BufferDynamic TokRsaPublicKey::ExtractModulus(pel::ByteView theBlob, EParamSet theParamSet) {
    const auto* keySize = std::ranges::find(kRsaKeySizes, theParamSet, &RsaKeySize::paramSet);
    if (keySize == std::end(kRsaKeySizes))
        throw ulpk::Exception(CKR_GENERAL_ERROR, "TokRsaPublicKey::ExtractModulus - unsupported EParamSet");

    const size_t size = BitsToBytes(keySize->bits);
    ulpk::Require(theBlob.size() == kNumberLengthSize + size + kExponentFieldSize &&
                      qor::GetUInt16InOrder(qor::ByteOrder::kBigEndian, theBlob.data()) == size,
                  CKR_GENERAL_ERROR, "TokRsaPublicKey::ExtractModulus - wrong modulus size");

    const pel::ByteView modulus = theBlob.subspan(kNumberLengthSize, size);
    ulpk::Require(std::ranges::equal(theBlob, MakeTokenKeyBlob(modulus, keySize->bits)), CKR_GENERAL_ERROR,
                  "TokRsaPublicKey::ExtractModulus - unsupported exponent");
    return pel::BufferDynamic(modulus);
}

void TokRsaPublicKey::SetDefaultUsage() {
    SetEncrypt(true);
    SetVerify(true);
    SetVerifyRecover(true);
}

ulpk::ObjectPtr TokRsaPublicKey::Copy() const {
    return CopyAs<TokRsaPublicKey>();
}

const StoredLayout& TokRsaPublicKey::GetLayout() const {
    return kLayout;
}

}  // namespace orb
