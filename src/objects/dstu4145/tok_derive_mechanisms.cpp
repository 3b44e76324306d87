// Preparing the token's key agreement, and making a key object of its result.
#include "objects/dstu4145/tok_derive_mechanisms.h"

#include "asn1/encode.h"
#include "objects/dstu4145/key_curve.h"
#include "objects/dstu4145/tok_private_key.h"
#include "objects/gost/new_key.h"
#include "objects/gost/tok_secret_key.h"
#include "orbcrypt/dke.h"

namespace orb {
namespace {

// Runs a key agreement inside the token and wraps the result in a new GOST secret key. DeriveKey
// leads: SetParameter fills sharedData_ and publicData_ through the virtual setters, the S-box
// comes from the base key's curve, and the token returns the derived value. The same S-box goes
// into the token call and, in encoded form, into the new key's template. The two members are
// working state for one derivation and are emptied when it ends.
constexpr size_t kSharedDataSize = 64;

/// The S-box of the key's curve parameters serves the derivation's hash, and then the new key.
pel::BufferDynamic GetDkeOf(const TokUASgnPrivateKey& theKey) {
    // The curve parameters are read against the token that owns the key, since which curves are
    // accepted depends on the token.
    const KeyCurve curve(theKey.GetEcParams(), *Token::CheckAvailable(theKey.GetOwner()));
    const pel::ByteView dke = StripDkeHeader(curve.dke);
    ulpk::Require(dke.size() == kDkeSize, CKR_KEY_TYPE_INCONSISTENT, "unsupported sbox size");
    // The view points into curve, which ends with this function, so the bytes go out in a buffer
    // of their own.
    return pel::BufferDynamic(dke);
}

/// Says what the derived key is for: 256 bits for the GOST key wrap.
qor::SafeBuffer MakeSharedInfo(pel::ByteView theSharedData) {
    static constexpr uint32_t kKeyWrapOid[] = {1, 2, 804, 2, 1, 1, 1, 1, 1, 1, 5};
    // Read as one big-endian number, the bytes 00 00 01 00 are 0x100, which is 256.
    static constexpr auto kKeyBits = HexBytes("00000100");
    qor::SafeBuffer encoded;
    asn1::EncodeSharedInfo({.algorithm = kKeyWrapOid, .entityInfo = theSharedData, .suppPubInfo = kKeyBits}, encoded);
    return encoded;
}

/// The session caches the mechanism, and the keying material must not stay in it.
struct ResetAtEnd {
    // Being a destructor, it also runs when DeriveKey leaves by an exception.
    ~ResetAtEnd() { mechanism.Reset(); }

    ulpk::TokMechanism& mechanism;
};

}  // namespace

template <class Generic>
void UADHDerivation<Generic>::Reset() {
    sharedData_.Free();
    publicData_.Free();
}

template <class Generic>
void UADHDerivation<Generic>::SetSharedData(pel::ByteView theData) {
    // Either no keying material or exactly 64 bytes: 0 and 64 pass, 63 and 65 are refused. A
    // refused value leaves sharedData_ as it was.
    ulpk::Require(theData.empty() || theData.size() == kSharedDataSize, CKR_MECHANISM_PARAM_INVALID,
                  "Invalid SharedData capacity");
    sharedData_ = theData;
}

template <class Generic>
ulpk::SecretKeyPtr UADHDerivation<Generic>::NewSecretKey() const {
    return std::make_shared<TokUAGostSecretKey>();
}

template <class Generic>
ulpk::KeyPtr UADHDerivation<Generic>::DeriveKey(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                                                const ulpk::PrivateKeyPtr& theBaseKey,
                                                ulpk::AttributeTemplate& theTemplate) {
    // Must stand before SetParameter. If the shared data is stored and the public data is then
    // refused, the shared data is still cleared.
    const ResetAtEnd reset{*this};
    this->SetParameter(theMechanism);
    const auto baseKey = ulpk::CastKey<TokUASgnPrivateKey>(theBaseKey);
    CheckNewKeyTemplate(theTemplate, {CKA_VALUE, CKA_GOST_SBOXES});
    const pel::BufferDynamic dke = GetDkeOf(*baseKey);
    const qor::SafeBuffer sharedInfo = MakeSharedInfo(sharedData_);
    pel::BufferDynamic gostParams;
    asn1::EncodeDke(dke, gostParams);

    // Both mechanisms share this body, and the type is what tells them apart.
    const bool withCofactor = this->GetType() == CKM_DSTUDH_COFACTOR_DERIVE;
    const qor::SafeBuffer keyValue = baseKey->UseKeyFile([&](TokenStorage& storage, FileId keyFile) {
        return storage.AgreeDecryptM(keyFile, publicData_, dke, sharedInfo, withCofactor);
    });

    // The S-box has to be in the template before CreateLocalKey builds the key from it.
    theTemplate.AddMissing(ulpk::AttributeHolder::OfBytes(CKA_GOST_SBOXES, gostParams));
    ulpk::SecretKeyPtr key = NewSecretKey();
    CreateLocalKey(*key, *this, theTemplate, keyValue);
    return key;
}

// The member definitions are in this .cpp file, so these two lines provide the code that the
// extern declarations in the header promise. A further Generic would need its own pair of lines,
// or it would not link.
template class UADHDerivation<ulpk::TokUADHCofactorDeriveMechanism>;
template class UADHDerivation<ulpk::TokUADHDeriveMechanism>;

}  // namespace orb
