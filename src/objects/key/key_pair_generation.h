// The steps of C_GenerateKeyPair that are the same for every algorithm whose pairs the token generates.
#pragma once

#include "framework/mechanism/tok_mechanism.h"
#include "token/token.h"

namespace orb {

/// What one algorithm demands of the two templates, and the words in which it refuses.
struct KeyPairRules {
    /// An entry of this type is refused, unless it holds the allowed number.
    struct Entry {
        CK_ATTRIBUTE_TYPE type;
        std::optional<CK_ULONG> allowed;
        CK_RV refusal;
        const char* text = "";
    };

    CK_KEY_TYPE keyType;
    std::span<const Entry> publicEntries;
    std::span<const Entry> privateEntries;
    const char* privateKeyNotOnToken = "";
    const char* privateKeyNotPrivate = "";
    const char* publicKeyNotPublic = "";
    const char* notLoggedIn = "";
};

/// One call's generation. If it fails after Generate, the call's transaction takes the files off the token again.
class KeyPairGeneration {
public:
    /// Checks the mechanism argument, the public template, the private one, and where they would put the keys.
    KeyPairGeneration(ulpk::TokMechanism& theMechanism, const ulpk::MechanismArg& theArg, const KeyPairRules& theRules,
                      ulpk::AttributeTemplate& thePublicTemplate, ulpk::AttributeTemplate& thePrivateTemplate);

    /// The session must be read-write, and somebody logged in.
    void CheckAccess(const ulpk::SessionFrame& theSession) const;
    static std::shared_ptr<Token> RequireToken(const ulpk::SessionFrame& theSession);

    /// Has the token generate the pair, and returns the public key in the token's form.
    pel::BufferDynamic Generate(Token& theToken, EParamSet theSet);
    /// Puts a value into both templates. It must outlive BuildKeys.
    void SetInBoth(CK_ATTRIBUTE_TYPE theType, pel::ByteView theValue);
    /// Fills two empty stored keys from the templates, and gives them the files of the generated pair.
    ulpk::KeyPair BuildKeys(ulpk::KeyPair theKeys);

private:
    void BuildKey(ulpk::TokKey& theKey, ulpk::AttributeTemplate& theTemplate, ObjectFiles theFiles) const;

    const ulpk::TokMechanism& mechanism_;
    const KeyPairRules& rules_;
    ulpk::AttributeTemplate& publicTemplate_;
    ulpk::AttributeTemplate& privateTemplate_;
    ObjectFiles publicFiles_;
    ObjectFiles privateFiles_;
    ulpk::CreationTime creationTime_{};
};

}  // namespace orb
