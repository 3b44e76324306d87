// Checking the templates of a key pair, and building its two objects.
#include "objects/key/key_pair_generation.h"

#include "framework/session/session_frame.h"
#include "token/stored/token_stored_object.h"

namespace orb {
namespace {

using ulpk::AttributeHolder;
using ulpk::AttributeTemplate;
using ulpk::Require;

// Refuses a template that breaks the algorithm's rules, then turns the two templates and the files
// made by the token into a pair of stored keys. The constructor makes the template checks, before
// anything is put on the token. Generate notes the file ids and one creation time, and BuildKeys
// reads them, so it has to run after Generate. Values that both objects need go in between,
// through SetInBoth. The templates are held by reference and changed on the way.
void CheckEntries(const AttributeTemplate& theTemplate, std::span<const KeyPairRules::Entry> theRules) {
    for (const AttributeHolder& entry : theTemplate) {
        const auto rule = std::ranges::find(theRules, entry.GetType(), &KeyPairRules::Entry::type);
        if (rule == theRules.end()) continue;
        // An empty allowed refuses the entry whatever it holds, and its value is then not read.
        // With an allowed 2048, an entry of 2048 passes and one of 1024 is refused.
        Require(rule->allowed && rule->allowed == entry.GetULong(), rule->refusal, rule->text);
    }
}

// An absent entry counts as true, so only an explicit false fails the checks below.
bool IsTrueOrAbsent(const AttributeTemplate& theTemplate, CK_ATTRIBUTE_TYPE theType) {
    return theTemplate.FindBool(theType).value_or(true);
}

}  // namespace

KeyPairGeneration::KeyPairGeneration(ulpk::TokMechanism& theMechanism, const ulpk::MechanismArg& theArg,
                                     const KeyPairRules& theRules, AttributeTemplate& thePublicTemplate,
                                     AttributeTemplate& thePrivateTemplate)
    : mechanism_(theMechanism),
      rules_(theRules),
      publicTemplate_(thePublicTemplate),
      privateTemplate_(thePrivateTemplate) {
    Require(theArg.GetType() == theMechanism.GetType(), CKR_MECHANISM_INVALID);
    theMechanism.SetNoParameter(theArg);
    CheckEntries(publicTemplate_, rules_.publicEntries);
    CheckEntries(privateTemplate_, rules_.privateEntries);
    Require(IsTrueOrAbsent(privateTemplate_, CKA_TOKEN), CKR_ATTRIBUTE_VALUE_INVALID, rules_.privateKeyNotOnToken);
    Require(IsTrueOrAbsent(privateTemplate_, CKA_PRIVATE), CKR_ATTRIBUTE_VALUE_INVALID, rules_.privateKeyNotPrivate);
    Require(!publicTemplate_.IsTrue(CKA_PRIVATE), CKR_ATTRIBUTE_VALUE_INVALID, rules_.publicKeyNotPublic);
}

void KeyPairGeneration::CheckAccess(const ulpk::SessionFrame& theSession) const {
    Require(!theSession.IsReadOnly(), CKR_SESSION_READ_ONLY);
    // A mechanism without an owner gets the same answer as a token where nobody is logged in.
    const ulpk::TokenPtr token = mechanism_.GetOwner();
    Require(token && token->IsLoggedIn(), CKR_USER_NOT_LOGGED_IN, rules_.notLoggedIn);
}

std::shared_ptr<Token> KeyPairGeneration::RequireToken(const ulpk::SessionFrame& theSession) {
    const ulpk::TokenPtr token = theSession.GetToken();
    Require(token != nullptr, CKR_DEVICE_REMOVED, "Session's token absent");
    return Token::CheckAvailable(token);
}

pel::BufferDynamic KeyPairGeneration::Generate(Token& theToken, EParamSet theSet) {
    // Only the public key has a choice of place, since the constructor has already refused a
    // private key off the token.
    TokenStorage::GeneratedKeyPair pair =
        theToken.GetStorage().GenerateKeyPair(theSet, IsTrueOrAbsent(publicTemplate_, CKA_TOKEN));
    // Taken once, so that both keys of the pair carry the same time.
    creationTime_ = ulpk::GetCreationTimeNow();
    publicFiles_ = pair.publicKeyFiles;
    privateFiles_ = pair.privateKeyFiles;
    // A member of a local object is not moved by a plain return, hence the explicit move.
    return std::move(pair.publicKey);
}

void KeyPairGeneration::SetInBoth(CK_ATTRIBUTE_TYPE theType, pel::ByteView theValue) {
    privateTemplate_.Override(AttributeHolder::OfBytes(theType, theValue));
    publicTemplate_.Override(AttributeHolder::OfBytes(theType, theValue));
}

ulpk::KeyPair KeyPairGeneration::BuildKeys(ulpk::KeyPair theKeys) {
    BuildKey(*theKeys.privateKey, privateTemplate_, privateFiles_);
    // Has to follow BuildKey: the flags set here then have the last word over what the template
    // said about them.
    theKeys.privateKey->MarkGenerated();
    BuildKey(*theKeys.publicKey, publicTemplate_, publicFiles_);
    return theKeys;
}

void KeyPairGeneration::BuildKey(ulpk::TokKey& theKey, AttributeTemplate& theTemplate, ObjectFiles theFiles) const {
    theTemplate.Override(AttributeHolder::OfULong(CKA_CLASS, theKey.GetClass()));
    theTemplate.Override(AttributeHolder::OfULong(CKA_KEY_TYPE, rules_.keyType));
    theTemplate.ClearUsed();
    theKey.SetLocal(true);
    theKey.Init(mechanism_.GetOwner(), theTemplate);
    theKey.SetCreationTime(creationTime_);
    theKey.SetKeyGenMechanism(mechanism_.GetType());
    // Throws std::bad_cast if the key is not a TokenStoredObject, so the caller must bring keys of
    // the stored classes.
    dynamic_cast<TokenStoredObject&>(theKey).SetDataFileIds(theFiles);
}

}  // namespace orb
