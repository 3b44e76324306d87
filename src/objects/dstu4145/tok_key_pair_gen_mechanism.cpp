// What a DSTU 4145 key pair's templates may hold, and on which curve the pair is made.
#include "objects/dstu4145/tok_key_pair_gen_mechanism.h"

#include "objects/dstu4145/key_curve.h"
#include "objects/dstu4145/tok_private_key.h"
#include "objects/dstu4145/tok_public_key.h"
#include "objects/key/key_pair_generation.h"
#include "orbcrypt/dstu4145_formats.h"

namespace orb {
namespace {

// Makes a key pair on the token and builds the two key objects for it. The tables say which
// template attributes are refused or fixed and which error each one gives, and kRules hands them
// to KeyPairGeneration. GenerateKeyPair checks access, finds the token, settles the curve, and has
// the token generate. It then puts the point and the curve into the templates before the objects
// are built. An entry with {} has no permitted value, while the others name the one that is
// accepted.
constexpr KeyPairRules::Entry kPublicEntries[] = {
    {CKA_EC_POINT, {}, CKR_ATTRIBUTE_TYPE_INVALID, "Public key template could not contain CKA_EC_POINT"},
    {CKA_KEY_TYPE, CKK_DSTU4145, CKR_ATTRIBUTE_VALUE_INVALID, "Public key type not a CKK_DSTU4145"},
    {CKA_CLASS, CKO_PUBLIC_KEY, CKR_TEMPLATE_INCONSISTENT, "Public key class not a CKO_PUBLIC_KEY"},
};

// A wrong class gives CKR_ATTRIBUTE_VALUE_INVALID here but CKR_TEMPLATE_INCONSISTENT in the public
// table, so the class rows cannot be merged.
constexpr KeyPairRules::Entry kPrivateEntries[] = {
    {CKA_VALUE, {}, CKR_ATTRIBUTE_TYPE_INVALID, "Private key template could not contain CKA_VALUE"},
    {CKA_KEY_TYPE, CKK_DSTU4145, CKR_ATTRIBUTE_VALUE_INVALID, "Private key type not a CKK_DSTU4145"},
    {CKA_CLASS, CKO_PRIVATE_KEY, CKR_ATTRIBUTE_VALUE_INVALID, "Private key class not a CKO_PRIVATE_KEY"},
};

// The last four fields are the messages for the access conditions: the private key is on the token
// and private, the public key is public, and the user is logged in.
constexpr KeyPairRules kRules{
    .keyType = CKK_DSTU4145,
    .publicEntries = kPublicEntries,
    .privateEntries = kPrivateEntries,
    .privateKeyNotOnToken = "CKA_TOKEN attributes should be TRUE",
    .privateKeyNotPrivate = "Private key should be private",
    .publicKeyNotPublic = "Public key should be public",
    .notLoggedIn = "Cannot create private object if not logged",
};

/// Either template may name the curve. If both do, they must use the same bytes.
pel::ByteView ChooseEcParams(pel::ByteView thePublic, pel::ByteView thePrivate) {
    ulpk::Require(!thePublic.empty() || !thePrivate.empty(), CKR_TEMPLATE_INCOMPLETE,
                  "CKA_EC_PARAMS attribute not set");
    // At least one side is set after the check above, so an empty public side means that the
    // private side has the curve.
    if (thePublic.empty()) return thePrivate;
    // Compares only when both sides are set. The comparison is by bytes, so two encodings that
    // differ are refused even if they mean the same curve.
    ulpk::Require(thePrivate.empty() || std::ranges::equal(thePublic, thePrivate), CKR_TEMPLATE_INCONSISTENT,
                  "CKA_EC_PARAMS attributes differ");
    return thePublic;
}

}  // namespace

ulpk::KeyPair TokUASgnKeyPairGenMechanism::GenerateKeyPair(ulpk::SessionFrame& theSession,
                                                           const ulpk::MechanismArg& theMechanism,
                                                           ulpk::AttributeTemplate& thePublic,
                                                           ulpk::AttributeTemplate& thePrivate) {
    KeyPairGeneration generation(*this, theMechanism, kRules, thePublic, thePrivate);
    // Comes before the token is asked for anything, so a caller without access causes no key to be
    // made.
    generation.CheckAccess(theSession);
    const std::shared_ptr<Token> token = KeyPairGeneration::RequireToken(theSession);
    const pel::ByteView params =
        ChooseEcParams(thePublic.FindBytes(CKA_EC_PARAMS), thePrivate.FindBytes(CKA_EC_PARAMS));

    // KeyCurve is built before Generate is entered, so a malformed or unknown curve is refused
    // while the token still has no new key.
    pel::BufferDynamic point = generation.Generate(*token, KeyCurve(params, *token).GetKeyKind());
    // Must come before the override below, as CKA_EC_POINT holds the point as a DER OCTET STRING.
    WrapUASgnPublicKey(point);
    thePublic.Override(ulpk::AttributeHolder::OfBytes(CKA_EC_POINT, point));
    // The host may have named the curve in one template only, but both keys need it: the private
    // key's Init refuses a template without CKA_EC_PARAMS.
    generation.SetInBoth(CKA_EC_PARAMS, params);
    return generation.BuildKeys({NewPublicKey(), NewPrivateKey()});
}

// In this namespace the name means the token's own key class, not the abstract ulpk one.
ulpk::PublicKeyPtr TokUASgnKeyPairGenMechanism::NewPublicKey() const {
    return std::make_shared<TokUASgnPublicKey>();
}

ulpk::PrivateKeyPtr TokUASgnKeyPairGenMechanism::NewPrivateKey() const {
    return std::make_shared<TokUASgnPrivateKey>();
}

}  // namespace orb
