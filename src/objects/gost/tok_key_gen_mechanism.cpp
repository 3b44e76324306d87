// Generating a GOST key.
#include "objects/gost/tok_key_gen_mechanism.h"

#include "objects/gost/new_key.h"
#include "objects/gost/tok_secret_key.h"

namespace orb {
namespace {

/// A generator that gives only zeros must not give a key.
qor::SafeBuffer DrawKeyValue(Token& theToken) {
    constexpr int kMaxDraws = 65535;
    // One buffer serves all the draws, each overwriting the last, and it wipes no other copy
    // because none is made here.
    qor::SafeBuffer keyValue(kGostKeySize);
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        theToken.GenerateRandom(keyValue);
        // One nonzero byte is enough, so in practice the first draw is returned; only 32 zero
        // bytes lead to another.
        if (std::ranges::any_of(keyValue, [](uint8_t byte) { return byte != 0; })) return keyValue;
    }
    throw ulpk::Exception(CKR_FUNCTION_FAILED, "Too many tries to generate GOST-89 key");
}

}  // namespace

ulpk::SecretKeyPtr TokUAGostKeyGenMechanism::NewSecretKey() const {
    return std::make_shared<TokUAGostSecretKey>();
}

ulpk::KeyPtr TokUAGostKeyGenMechanism::GenerateKey(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                                                   ulpk::AttributeTemplate& theTemplate) {
    ulpk::Require(theMechanism.GetType() == GetType(), CKR_MECHANISM_INVALID);
    SetNoParameter(theMechanism);
    // The mechanism and the template are checked before the token is asked for random bytes, so a
    // refused request costs no draw.
    CheckNewKeyTemplate(theTemplate, {CKA_VALUE});

    const qor::SafeBuffer keyValue = DrawKeyValue(*Token::CheckAvailable(GetOwner()));
    ulpk::SecretKeyPtr key = NewSecretKey();
    // The value is passed beside the template, not inside it, because it comes from the generator
    // and not from the caller.
    CreateLocalKey(*key, *this, theTemplate, keyValue);
    return key;
}

}  // namespace orb
