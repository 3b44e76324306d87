// The four RSA commands of the token, with a key object's side of them.
#include "objects/rsa/rsa_function.h"

#include "objects/rsa/tok_public_key.h"

namespace orb {

RsaPublicFunction::RsaPublicFunction(const ulpk::TokRsaPublicKey* theKey) {
    if (theKey == nullptr) throw ulpk::Exception(CKR_GENERAL_ERROR, "rsaPublicKey is null");
    modulus_ = theKey->GetModulus();
    token_ = Token::CheckAvailable(theKey->GetOwner());
}

EParamSet RsaPublicFunction::RequireParamSet() const {
    return TokRsaPublicKey::ModulusBitsToParamSet(GetBits());
}

pel::BufferDynamic RsaPublicFunction::MakeBlob() const {
    return TokRsaPublicKey::MakeTokenKeyBlob(modulus_, GetBits());
}

qor::SafeBuffer RsaPublicFunction::Encrypt(pel::ByteView theInput) const {
    const EParamSet paramSet = RequireParamSet();
    return token_->GetStorage().EncryptM(MakeBlob(), paramSet, theInput);
}

bool RsaPublicFunction::Verify(pel::ByteView theBlock, pel::ByteView theSignature) const {
    const EParamSet paramSet = RequireParamSet();
    return token_->GetStorage().VerifySignatureM(MakeBlob(), paramSet, theBlock, theSignature);
}

RsaPrivateFunction::RsaPrivateFunction(const ulpk::TokRsaPrivateKey* theKey) {
    if (theKey == nullptr) throw ulpk::Exception(CKR_GENERAL_ERROR, "rsaPrivateKey is null");
    key_ = &dynamic_cast<const TokenStoredObject&>(*theKey);
    blockSize_ = BitsToBytes(theKey->GetModulusBits());
}

qor::SafeBuffer RsaPrivateFunction::Decrypt(pel::ByteView theInput) const {
    return key_->UseKeyFile([&](TokenStorage& storage, FileId file) { return storage.DecryptM(file, theInput); });
}

qor::SafeBuffer RsaPrivateFunction::Sign(pel::ByteView theBlock) const {
    return key_->UseKeyFile(
        [&](TokenStorage& storage, FileId file) { return storage.GenerateSignatureM(file, theBlock); });
}

}  // namespace orb
