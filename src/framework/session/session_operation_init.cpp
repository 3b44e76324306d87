// Starting an operation: which keys serve which call.
#include "framework/session/session_frame.h"

namespace ulpk {
namespace {

using Kind = OperationKind;
using Mechanism = TokMechanism;

/// One class of key that a call accepts: the flag that permits it, and the mechanism's Init for it.
template <class Key>
struct Use {
    // Pointers to members let the same TryInit serve public, private and secret keys, whose
    // permission methods and Init functions differ.
    bool (Key::*isPermitted)() const;
    void (Mechanism::*init)(SessionFrame&, const MechanismArg&, const std::shared_ptr<Key>&);

    /// False when the key is of another class.
    bool TryInit(SessionFrame& theSession, Mechanism& theMechanism, const MechanismArg& theArg,
                 const KeyPtr& theKey) const {
        const auto key = std::dynamic_pointer_cast<Key>(theKey);
        if (!key) return false;
        // A key of the right class without the flag throws instead of returning false, so the
        // answer is about permission and no further Use is tried.
        Require(((*key).*isPermitted)(), CKR_KEY_FUNCTION_NOT_PERMITTED);
        try {
            (theMechanism.*init)(theSession, theArg, key);
        } catch (...) {
            // The mechanism comes from the session's cache and will be handed out again, so a
            // half-finished Init must not stay in it.
            theMechanism.Reset();
            throw;
        }
        return true;
    }
};

using PublicKey = Use<TokPublicKey>;
using PrivateKey = Use<TokPrivateKey>;
using SecretKey = Use<TokSecretKey>;

bool NeedsLoginForEachUse(const TokKey& theKey) {
    const auto* key = dynamic_cast<const TokPrivateKey*>(&theKey);
    return key != nullptr && key->IsAlwaysAuthenticate();
}

}  // namespace

// Gives a fresh copy on each call and leaves the token's prototype untouched. Wrapping uses it
// directly, so that its inner encryption cannot disturb a cached mechanism with a running
// operation.
MechanismPtr SessionFrame::CloneMechanism(CK_MECHANISM_TYPE theType) const {
    const MechanismPtr prototype = RequireToken()->GetMechanism(theType);
    if (!prototype) throw Exception(CKR_MECHANISM_INVALID);
    return prototype->Clone();
}

// The first request for a type clones and caches the mechanism; later ones in this session get the
// same instance, with whatever state it holds.
MechanismPtr SessionFrame::GetMechanism(CK_MECHANISM_TYPE theType) {
    MechanismPtr mechanism = work_.mechanisms.Find(theType);
    if (!mechanism) {
        mechanism = CloneMechanism(theType);
        work_.mechanisms.Add(mechanism);
    }
    return mechanism;
}

// The caller picks the refusal, because PKCS#11 has separate codes for a working key, a wrapping
// key and an unwrapping key.
void SessionFrame::CheckKeyAllowsMechanism(const TokKey& theKey, CK_MECHANISM_TYPE theType, CK_RV theRefusal) {
    Require(theKey.AllowsMechanism(theType), theRefusal);
}

// Nothing is entered in the operations before StartOperation, so a refusal on the way there leaves
// no operation behind. The key must not be null, as it is dereferenced at once.
template <class... Uses>
void SessionFrame::InitOperation(Kind theKind, const MechanismArg& theMechanism, const KeyPtr& theKey,
                                 Uses... theUses) {
    Operations& operations = work_.operations;
    Require(operations.CanStartOperation(theKind), CKR_OPERATION_ACTIVE);
    MechanismPtr mechanism = GetMechanism(theMechanism.GetType());
    CheckKeyAllowsMechanism(*theKey, theMechanism.GetType(), CKR_KEY_TYPE_INCONSISTENT);

    const ContextLogin login = NeedsLoginForEachUse(*theKey) ? ContextLogin::kNeeded : ContextLogin::kNotNeeded;
    // Taken before Init and then moved into the operation, so the key counts as in use without a
    // gap. If Init throws, the use ends with this local.
    ObjectUse use(theKey);
    // The fold stops at the first Use that takes the key. For a secret key in EncryptInit, the
    // public Use returns false and the secret one then checks IsEncrypt; a private key matches
    // neither and is refused.
    Require((theUses.TryInit(*this, *mechanism, theMechanism, theKey) || ...), CKR_KEY_TYPE_INCONSISTENT);
    operations.StartOperation(theKind, std::move(use), std::move(mechanism));
    // Set once the operation has started. With kNeeded, Step refuses to decrypt or sign until the
    // login for this use has been made.
    operations.contextLogin = login;
}

void SessionFrame::EncryptInit(const MechanismArg& theMechanism, const KeyPtr& theKey) {
    InitOperation(Kind::kEncrypt, theMechanism, theKey,
                  PublicKey{&TokPublicKey::IsEncrypt, &Mechanism::EncryptInitPublic},
                  SecretKey{&TokSecretKey::IsEncrypt, &Mechanism::EncryptInitSecret});
}

void SessionFrame::DecryptInit(const MechanismArg& theMechanism, const KeyPtr& theKey) {
    InitOperation(Kind::kDecrypt, theMechanism, theKey,
                  PrivateKey{&TokPrivateKey::IsDecrypt, &Mechanism::DecryptInitPrivate},
                  SecretKey{&TokSecretKey::IsDecrypt, &Mechanism::DecryptInitSecret});
}

void SessionFrame::SignInit(const MechanismArg& theMechanism, const KeyPtr& theKey) {
    InitOperation(Kind::kSign, theMechanism, theKey, PrivateKey{&TokPrivateKey::IsSign, &Mechanism::SignInitPrivate},
                  SecretKey{&TokSecretKey::IsSign, &Mechanism::SignInitSecret});
}

void SessionFrame::VerifyInit(const MechanismArg& theMechanism, const KeyPtr& theKey) {
    InitOperation(Kind::kVerify, theMechanism, theKey, PublicKey{&TokPublicKey::IsVerify, &Mechanism::VerifyInitPublic},
                  SecretKey{&TokSecretKey::IsVerify, &Mechanism::VerifyInitSecret});
}

// With a single Use in the list, a secret key ends in CKR_KEY_TYPE_INCONSISTENT here, though
// SignInit would take it.
void SessionFrame::SignRecoverInit(const MechanismArg& theMechanism, const KeyPtr& theKey) {
    InitOperation(Kind::kSignRecover, theMechanism, theKey,
                  PrivateKey{&TokPrivateKey::IsSignRecover, &Mechanism::SignRecoverInit});
}

void SessionFrame::VerifyRecoverInit(const MechanismArg& theMechanism, const KeyPtr& theKey) {
    InitOperation(Kind::kVerifyRecover, theMechanism, theKey,
                  PublicKey{&TokPublicKey::IsVerifyRecover, &Mechanism::VerifyRecoverInit});
}

void SessionFrame::DigestInit(const MechanismArg& theMechanism) {
    // Checked before DigestInit, since GetMechanism may return the very instance that a running
    // digest is using.
    Require(work_.operations.CanStartOperation(Kind::kDigest), CKR_OPERATION_ACTIVE);
    MechanismPtr mechanism = GetMechanism(theMechanism.GetType());
    mechanism->DigestInit(*this, theMechanism);
    // A digest has no key, so its use is empty and contextLogin stays as it is.
    work_.operations.StartOperation(Kind::kDigest, {}, std::move(mechanism));
}

}  // namespace ulpk
