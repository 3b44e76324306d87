// Generating an RSA key pair.
#include "objects/rsa/tok_key_pair_gen_mechanism.h"

#include "objects/key/key_pair_generation.h"
#include "objects/rsa/tok_private_key.h"
#include "objects/rsa/tok_public_key.h"

namespace orb {
namespace {

constexpr KeyPairRules::Entry kPublicEntries[] = {
    {CKA_CLASS, CKO_PUBLIC_KEY, CKR_TEMPLATE_INCONSISTENT},
    {CKA_KEY_TYPE, CKK_RSA, CKR_ATTRIBUTE_VALUE_INVALID},
    {CKA_MODULUS, std::nullopt, CKR_ATTRIBUTE_TYPE_INVALID},
};
constexpr KeyPairRules::Entry kPrivateEntries[] = {
    {CKA_CLASS, CKO_PRIVATE_KEY, CKR_ATTRIBUTE_VALUE_INVALID},
    {CKA_KEY_TYPE, CKK_RSA, CKR_ATTRIBUTE_VALUE_INVALID},
    {CKA_MODULUS_BITS, std::nullopt, CKR_ATTRIBUTE_TYPE_INVALID},
};
constexpr KeyPairRules kRules{CKK_RSA, kPublicEntries, kPrivateEntries};

}  // namespace

ulpk::KeyPair TokRsaKeyPairGenMechanism::GenerateKeyPair(ulpk::SessionFrame& theSession,
                                                         const ulpk::MechanismArg& theMechanism,
                                                         ulpk::AttributeTemplate& thePublicTemplate,
                                                         ulpk::AttributeTemplate& thePrivateTemplate) {
    KeyPairGeneration generation(*this, theMechanism, kRules, thePublicTemplate, thePrivateTemplate);
    const std::shared_ptr<Token> token = KeyPairGeneration::RequireToken(theSession);
    generation.CheckAccess(theSession);
    const EParamSet paramSet = ChooseParamSet(thePublicTemplate);
    if (const pel::ByteView exponent = thePublicTemplate.FindBytes(CKA_PUBLIC_EXPONENT); !exponent.empty())
        CheckPublicExponent(exponent);

    const pel::BufferDynamic modulus = TokRsaPublicKey::ExtractModulus(generation.Generate(*token, paramSet), paramSet);
    generation.SetInBoth(CKA_MODULUS, modulus);
    generation.SetInBoth(CKA_PUBLIC_EXPONENT, RsaFixedPublicExponent);
    return generation.BuildKeys({NewPublicKey(), NewPrivateKey()});
}

EParamSet TokRsaKeyPairGenMechanism::ChooseParamSet(const ulpk::AttributeTemplate& thePublicTemplate) const {
    const CK_ULONG bits = thePublicTemplate.FindULong(CKA_MODULUS_BITS).value_or(0);
    ulpk::Require(IsInRange(bits), CKR_ATTRIBUTE_VALUE_INVALID);
    return RequireRsaParamSet(bits, CKR_ATTRIBUTE_VALUE_INVALID);
}

ulpk::PublicKeyPtr TokRsaKeyPairGenMechanism::NewPublicKey() const {
    return std::make_shared<TokRsaPublicKey>();
}

ulpk::PrivateKeyPtr TokRsaKeyPairGenMechanism::NewPrivateKey() const {
    return std::make_shared<TokRsaPrivateKey>();
}

}  // namespace orb
