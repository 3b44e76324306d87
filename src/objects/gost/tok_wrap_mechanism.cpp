// From key objects to wrapped bytes, and back.
#include "objects/gost/tok_wrap_mechanism.h"

#include "framework/session/session_frame.h"
#include "objects/gost/gost_key_wrap.h"
#include "objects/gost/new_key.h"
#include "objects/gost/tok_secret_key.h"

namespace orb {
namespace {

using ulpk::Require;

GostKeyPtr RequireGostKey(const ulpk::KeyPtr& theKey) {
    // The null test must precede the type test, which dereferences the key, and the type test
    // precedes the cast to the class that can give the key's material.
    if (!theKey) throw ulpk::Exception(CKR_KEY_HANDLE_INVALID);
    Require(theKey->GetKeyType() == CKK_GOST28147, CKR_KEY_TYPE_INCONSISTENT, "KeyType() != CKK_GOST28147");
    return ulpk::CastKey<TokUAGostSecretKey>(theKey);
}

void CheckUnwrapTemplate(const ulpk::AttributeTemplate& theTemplate) {
    // An absent class or key type counts as the right one, so only a template that names something
    // else is refused.
    Require(theTemplate.FindULong(CKA_CLASS).value_or(CKO_SECRET_KEY) == CKO_SECRET_KEY, CKR_TEMPLATE_INCONSISTENT,
            "Only CKO_SECRET_KEY supported");
    Require(theTemplate.FindULong(CKA_KEY_TYPE).value_or(CKK_GOST28147) == CKK_GOST28147, CKR_KEY_NOT_WRAPPABLE,
            "Only CKK_GOST28147 keys unwrappable");
    // The value comes from the wrapped bytes, so the template may not bring one of its own.
    Require(!theTemplate.Has(CKA_VALUE), CKR_TEMPLATE_INCONSISTENT);
}

}  // namespace

bool TokUAGostWrapMechanism::WrapKey(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                                     const ulpk::KeyPtr& theWrappingKey, const ulpk::KeyPtr& theKey,
                                     ulpk::Output theOutput) {
    SetNoParameter(theMechanism);
    const GostKeyPtr wrappingKey = RequireGostKey(theWrappingKey);
    const GostKeyPtr key = RequireGostKey(theKey);
    // The keys are read and the IV is drawn only when there is a buffer to fill, so asking for the
    // length touches neither.
    return theOutput.Fill(kGostWrappedKeySize, [&](pel::MutableByteView wrapped) {
        // The value and the S-box are taken in one call, so they belong to the same moment even if
        // another session changes the key.
        const TokUAGostSecretKey::Material kek = wrappingKey->GetMaterial();
        const GostKeyWrap wrap(kek.keyValue, kek.dke);
        const TokUAGostSecretKey::Material cek = key->GetMaterial();
        qor::SafeBuffer iv(kGostIvSize);
        // Each wrapping draws a new IV, so wrapping the same key twice gives different bytes.
        theSession.GenerateRandom(iv);
        wrap.Wrap(cek.keyValue, iv, wrapped);
    });
}

ulpk::KeyPtr TokUAGostWrapMechanism::UnwrapKey(ulpk::SessionFrame& theSession, const ulpk::MechanismArg& theMechanism,
                                               const ulpk::KeyPtr& theUnwrappingKey, pel::ByteView theWrapped,
                                               ulpk::AttributeTemplate& theTemplate) {
    SetNoParameter(theMechanism);
    const GostKeyPtr unwrappingKey = RequireGostKey(theUnwrappingKey);
    // The length and the template are checked before any key material is read or unwrapped.
    Require(theWrapped.size() == kGostWrappedKeySize, CKR_DATA_LEN_RANGE, "Wrapped key size should be 44 bytes");
    CheckUnwrapTemplate(theTemplate);

    const TokUAGostSecretKey::Material kek = unwrappingKey->GetMaterial();
    const qor::SafeBuffer keyValue = GostKeyWrap(kek.keyValue, kek.dke).Unwrap(theWrapped);
    // Unless the template chooses an S-box, the new key takes that of the unwrapping key. The
    // attribute is passed on as it stands, so where it holds a name, the new key looks that name
    // up for itself among the objects that it may see.
    theTemplate.AddMissing(ulpk::AttributeHolder::OfBytes(CKA_GOST_SBOXES, kek.gostParams));
    CompleteKeyTemplate(theTemplate, keyValue);
    // The cast is not checked at run time; it relies on CheckUnwrapTemplate having refused every
    // class but a secret key.
    return std::static_pointer_cast<ulpk::TokKey>(theSession.NewObject(theTemplate, true));
}

}  // namespace orb
