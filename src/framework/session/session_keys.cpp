// Generating and deriving keys.
#include "framework/session/session_frame.h"

namespace ulpk {
namespace {

/// The module says how a key was made; the template may not.
void CheckOriginNotGiven(const AttributeTemplate& theTemplate) {
    // Presence alone is refused, whatever the value: a template that sets CKA_LOCAL to false fails
    // just like one that sets it to true.
    Require(!theTemplate.Has(CKA_LOCAL) && !theTemplate.Has(CKA_KEY_GEN_MECHANISM), CKR_TEMPLATE_INCONSISTENT);
}

}  // namespace

// Template and login are checked before the mechanism runs, so a refusal there costs no key
// generation. RegisterObject takes the finished key together with the refusal texts for a
// read-only session and for a missing login.
CK_OBJECT_HANDLE SessionFrame::GenerateKey(const MechanismArg& theMechanism, AttributeTemplate& theTemplate) {
    CheckTemplate(theTemplate);
    theTemplate.AddCreationDefaults(CKO_SECRET_KEY);
    // Asked after the defaults have gone in, so that a CKA_PRIVATE which the host left out is
    // judged by its default.
    RequireLogin(theTemplate.IsTrue(CKA_PRIVATE));
    CheckOriginNotGiven(theTemplate);
    const KeyPtr key = GetMechanism(theMechanism.GetType())->GenerateKey(*this, theMechanism, theTemplate);
    return RegisterObject(key, theTemplate, Origin::kMade,
                          {"SessionFrame read-only", "Cannot create private object if not logged"});
}

SessionFrame::KeyPairHandles SessionFrame::GenerateKeyPair(const MechanismArg& theMechanism,
                                                           AttributeTemplate& thePublicTemplate,
                                                           AttributeTemplate& thePrivateTemplate) {
    const SlotPtr slot = RequireSlot();
    // Both templates are checked before either gets its defaults, so these checks see what the
    // host gave and nothing else.
    slot->CheckNewValues(thePrivateTemplate);
    slot->CheckNewValues(thePublicTemplate);
    CheckCreateTemplate(thePrivateTemplate);
    CheckCreateTemplate(thePublicTemplate);
    thePublicTemplate.AddCreationDefaults(CKO_PUBLIC_KEY);
    thePrivateTemplate.AddCreationDefaults(CKO_PRIVATE_KEY);
    // One private half is enough to need a login: a public key with CKA_PRIVATE false beside a
    // private key with true is refused when nobody is logged in.
    RequireLogin(thePublicTemplate.IsTrue(CKA_PRIVATE) || thePrivateTemplate.IsTrue(CKA_PRIVATE));
    CheckOriginNotGiven(thePrivateTemplate);

    const auto [publicKey, privateKey] =
        GetMechanism(theMechanism.GetType())
            ->GenerateKeyPair(*this, theMechanism, thePublicTemplate, thePrivateTemplate);
    // Both keys are noted as new before the steps below that can throw. An ObjectCreationGuard
    // around the call can then roll back the pair, not just one half.
    AddNewObject(publicKey);
    AddNewObject(privateKey);
    privateKey->Settle(Origin::kMade, thePrivateTemplate);
    publicKey->Settle(Origin::kMade, thePublicTemplate);
    // The templates have been through the mechanism by now, so access is judged again on the
    // finished keys. One token object in the pair is enough to need a read-write session.
    RequireReadWrite(privateKey->IsTokenObject() || publicKey->IsTokenObject());
    RequireLogin(privateKey->IsPrivateObject(), "Private key cannot be private if not logged");
    RequireLogin(publicKey->IsPrivateObject(), "Public key cannot be private if not logged");

    slot->AddObject(privateKey);
    slot->AddObject(publicKey);
    KeepObject(*privateKey);
    KeepObject(*publicKey);
    return {publicKey->GetObjectHandle(), privateKey->GetObjectHandle()};
}

CK_OBJECT_HANDLE SessionFrame::DeriveKey(const MechanismArg& theMechanism, const KeyPtr& theBaseKey,
                                         AttributeTemplate& theTemplate) {
    CheckTemplate(theTemplate);
    theTemplate.AddCreationDefaults(CKO_SECRET_KEY);
    const MechanismPtr mechanism = GetMechanism(theMechanism.GetType());
    CheckKeyAllowsMechanism(*theBaseKey, theMechanism.GetType(), CKR_KEY_TYPE_INCONSISTENT);
    // The class of the base key picks the path: a private key goes to the mechanism's DeriveKey,
    // and any other is cast to a public key for CheckDeriveBaseKey.
    const auto privateBase = std::dynamic_pointer_cast<TokPrivateKey>(theBaseKey);
    const auto publicBase = privateBase ? nullptr : CastKey<TokPublicKey>(theBaseKey);
    Require(theBaseKey->IsDerive(), CKR_KEY_FUNCTION_NOT_PERMITTED);

    const ObjectUse use(theBaseKey);
    const KeyPtr key = privateBase ? mechanism->DeriveKey(*this, theMechanism, privateBase, theTemplate)
                                   : mechanism->CheckDeriveBaseKey(*this, theMechanism, publicBase, theTemplate);
    // Flags pass on from a private base to a secret key; other pairings keep what the mechanism
    // gave them. It has to happen before RegisterObject, which should get the key with its final
    // flags.
    if (privateBase && key->GetClass() == CKO_SECRET_KEY) {
        auto* secretKey = dynamic_cast<TokSecretKey*>(key.get());
        if (secretKey == nullptr)
            throw Exception(CKR_FUNCTION_FAILED, "CKO_SECRET_KEY object cannot be converted to TokSecretKey");
        TokMechanism::SetDerivedKeyFlags(*privateBase, *secretKey);
    }
    return RegisterObject(key, theTemplate, Origin::kMade,
                          {"SessionFrame read-only", "Key cannot be private if not logged"});
}

}  // namespace ulpk
