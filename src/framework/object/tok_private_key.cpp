// The attributes that every private key has.
#include "framework/object/tok_private_key.h"

namespace ulpk {
namespace {

using Key = TokPrivateKey;

// Adds the private-key rules to those of TokProtectedKey; CKA_ALWAYS_AUTHENTICATE reads as true
// only if the flag is set and the object is private, so a public object reports false whatever it
// stores.
CK_RV ReadAlwaysAuthenticate(const TokObject& theKey, AttributeHolder& theEntry) {
    return theEntry.PutBool(theKey.IsPrivateObject() && rule::Get<&Key::IsAlwaysAuthenticate>(theKey));
}

constexpr AttributeRule kRules[] = {
    Attribute<&Key::GetSubject, &Key::SetSubject>(CKA_SUBJECT),
    Attribute<&Key::IsSignRecover, &Key::SetSignRecover>(CKA_SIGN_RECOVER),
    Attribute<&Key::IsAlwaysAuthenticate, &Key::SetAlwaysAuthenticate>(CKA_ALWAYS_AUTHENTICATE)
        .OnRead(ReadAlwaysAuthenticate)
        .ReadOnly()
        .IgnoredInSearch(),
};

}  // namespace

// Lookups that find no handler here go on through TokProtectedKey, TokKey and TokStorageObject to
// TokObject.
constinit const AttributeLevel TokPrivateKey::kAttributes{kRules, &TokProtectedKey::kAttributes};

}  // namespace ulpk
