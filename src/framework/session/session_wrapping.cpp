// Wrapping and unwrapping keys, with a wrap mechanism or by plain encryption.
#include "framework/session/session_frame.h"

namespace ulpk {
namespace {

constexpr const char* kKeyNeedsLogin = "Key cannot be private if not logged";

/// Asks a secret or a public key, which share no base that knows about wrapping.
template <class Question>
bool AskWrappingKey(const TokKey& theKey, Question theQuestion) {
    // The question is a generic lambda, compiled once for each of the two key classes. A private
    // key matches neither and is refused as a wrapping key.
    if (const auto* key = dynamic_cast<const TokSecretKey*>(&theKey)) return theQuestion(*key);
    if (const auto* key = dynamic_cast<const TokPublicKey*>(&theKey)) return theQuestion(*key);
    throw Exception(CKR_WRAPPING_KEY_TYPE_INCONSISTENT);
}

void CheckWrappable(const TokProtectedKey& theKey, const TokKey& theWrappingKey) {
    // This comes first, so a key that is neither extractable nor open to this wrapping key answers
    // CKR_KEY_UNEXTRACTABLE.
    Require(theKey.IsExtractable(), CKR_KEY_UNEXTRACTABLE);
    const bool isTrusted = AskWrappingKey(theWrappingKey, [](const auto& key) { return key.IsTrusted(); });
    // A key without the wrap-with-trusted flag goes with any wrapping key. With the flag set, an
    // untrusted wrapping key gets CKR_KEY_NOT_WRAPPABLE.
    Require(isTrusted || !theKey.IsWrapWithTrusted(), CKR_KEY_NOT_WRAPPABLE);
}

void CheckMayUnwrap(const TokKey& theUnwrappingKey) {
    // Secret and private keys share this base, so one cast covers both, and a public key comes out
    // as null.
    const auto* key = dynamic_cast<const TokProtectedKey*>(&theUnwrappingKey);
    if (key == nullptr)
        throw Exception(CKR_WRAPPING_KEY_TYPE_INCONSISTENT, "SessionFrame - secren or private key expected to wrap");
    Require(key->IsUnwrap(), CKR_KEY_FUNCTION_NOT_PERMITTED);
}

}  // namespace

void SessionFrame::WrapKey(const MechanismArg& theMechanism, const KeyPtr& theWrappingKey, const KeyPtr& theKey,
                           Output theOutput) {
    const MechanismPtr mechanism = CloneMechanism(theMechanism.GetType());
    Require((mechanism->GetFlags() & CKF_WRAP) != 0, CKR_WRAPPING_KEY_TYPE_INCONSISTENT);
    if (theWrappingKey) {
        CheckKeyAllowsMechanism(*theWrappingKey, theMechanism.GetType(), CKR_WRAPPING_KEY_TYPE_INCONSISTENT);
        Require(AskWrappingKey(*theWrappingKey, [](const auto& key) { return key.IsWrap(); }),
                CKR_KEY_FUNCTION_NOT_PERMITTED);
        CheckWrappable(*CastKey<TokProtectedKey>(theKey), *theWrappingKey);
    } else {
        // Without a wrapping key the mechanism must do the wrapping itself: WrapByEncryption
        // dereferences the key and could not run.
        Require(mechanism->IsWrapMechanism(), CKR_DATA_INVALID);
    }

    const ObjectUse use(theWrappingKey);
    const bool fitted =
        mechanism->IsWrapMechanism()
            ? mechanism->WrapKey(*this, theMechanism, theWrappingKey, theKey, theOutput)
            : WrapByEncryption(*mechanism, theMechanism, theWrappingKey, *CastKey<TokProtectedKey>(theKey), theOutput);
    // False from either path means that the output did not fit; other failures arrive as
    // exceptions.
    Require(fitted, CKR_BUFFER_TOO_SMALL);
}

bool SessionFrame::WrapByEncryption(TokMechanism& theCipher, const MechanismArg& theMechanism,
                                    const KeyPtr& theWrappingKey, const TokProtectedKey& theKey, Output theOutput) {
    const qor::SafeBuffer keyValue = theKey.GetKeyValue();
    // A key that offers no value as bytes cannot go through a plain cipher.
    Require(!keyValue.empty(), CKR_KEY_TYPE_INCONSISTENT);
    // AskWrappingKey has already refused other classes, so a key that is not secret is a public
    // one here.
    if (theWrappingKey->GetClass() == CKO_SECRET_KEY) {
        theCipher.EncryptInitSecret(*this, theMechanism, CastKey<TokSecretKey>(theWrappingKey));
    } else {
        theCipher.EncryptInitPublic(*this, theMechanism, CastKey<TokPublicKey>(theWrappingKey));
    }
    return theCipher.Encrypt(*this, keyValue, theOutput);
}

CK_OBJECT_HANDLE SessionFrame::UnwrapKey(const MechanismArg& theMechanism, const KeyPtr& theUnwrappingKey,
                                         pel::ByteView theWrapped, AttributeTemplate& theTemplate) {
    CheckTemplate(theTemplate);
    const MechanismPtr mechanism = CloneMechanism(theMechanism.GetType());
    Require((mechanism->GetFlags() & CKF_UNWRAP) != 0, CKR_UNWRAPPING_KEY_TYPE_INCONSISTENT);
    // A lambda, so that each path runs the mechanism when its own checks are done: at once without
    // an unwrapping key, and after the class and permission checks with one.
    const auto unwrap = [&] {
        return mechanism->UnwrapKey(*this, theMechanism, theUnwrappingKey, theWrapped, theTemplate);
    };
    if (!theUnwrappingKey)
        return RegisterObject(unwrap(), theTemplate, Origin::kMade, {"SessionFrame read-only", kKeyNeedsLogin});

    // A template without CKA_CLASS counts as one for a secret key.
    const CK_OBJECT_CLASS keyClass = theTemplate.FindULong(CKA_CLASS).value_or(CKO_SECRET_KEY);
    Require(keyClass == CKO_SECRET_KEY || keyClass == CKO_PRIVATE_KEY, CKR_TEMPLATE_INCONSISTENT,
            "Only CKO_SECRET_KEY and CKO_PRIVATE_KEY supported");
    CheckKeyAllowsMechanism(*theUnwrappingKey, theMechanism.GetType(), CKR_UNWRAPPING_KEY_TYPE_INCONSISTENT);
    CheckMayUnwrap(*theUnwrappingKey);

    const ObjectUse use(theUnwrappingKey);
    if (mechanism->IsWrapMechanism()) {
        return RegisterObject(unwrap(), theTemplate, Origin::kMade,
                              {"CKR_SESSION_READ_ONLY: isToken && this->IsReadOnly()", kKeyNeedsLogin});
    }
    const qor::SafeBuffer keyValue = UnwrapByDecryption(*mechanism, theMechanism, theUnwrappingKey, theWrapped);
    // Replaces a CKA_VALUE that the host may have put in the template. It must precede
    // CreateObject, which gets the key's bytes through the template and in no other way.
    theTemplate.Override(AttributeHolder::OfBytes(CKA_VALUE, keyValue));
    const CK_OBJECT_HANDLE handle = CreateObject(theTemplate);
    // The handle goes to the host only if the slot can really find the new object under it.
    Require(RequireSlot()->FindObject(handle) != nullptr, CKR_FUNCTION_FAILED);
    return handle;
}

qor::SafeBuffer SessionFrame::UnwrapByDecryption(TokMechanism& theCipher, const MechanismArg& theMechanism,
                                                 const KeyPtr& theUnwrappingKey, pel::ByteView theWrapped) {
    if (theUnwrappingKey->GetClass() == CKO_SECRET_KEY) {
        theCipher.DecryptInitSecret(*this, theMechanism, CastKey<TokSecretKey>(theUnwrappingKey));
    } else {
        theCipher.DecryptInitPrivate(*this, theMechanism, CastKey<TokPrivateKey>(theUnwrappingKey));
    }
    // Sized on the rule that the plain value is no longer than the wrapped one; a cipher that
    // needs more room ends in CKR_BUFFER_TOO_SMALL.
    qor::SafeBuffer keyValue(theWrapped.size());
    // Goes in as the room available and comes back as the length written. If 40 wrapped bytes
    // decrypt to 32, it changes from 40 to 32, and Resize cuts the buffer to match.
    auto length = static_cast<CK_ULONG>(keyValue.size());
    Require(theCipher.Decrypt(*this, theWrapped, Output(keyValue.data(), length)), CKR_BUFFER_TOO_SMALL);
    // A decryption that succeeds but yields nothing is refused, so no key with an empty value is
    // created.
    Require(length != 0, CKR_WRAPPED_KEY_INVALID);
    keyValue.Resize(length);
    return keyValue;
}

}  // namespace ulpk
