// The top of the module: tells the token which algorithms there are, and the framework how to build its Library.
#include "objects/dstu4145/tok_derive_mechanisms.h"
#include "objects/dstu4145/tok_domain_params.h"
#include "objects/dstu4145/tok_hash_sign_mechanism.h"
#include "objects/dstu4145/tok_key_pair_gen_mechanism.h"
#include "objects/dstu4145/tok_sign_mechanism.h"
#include "objects/gost/tok_domain_params.h"
#include "objects/gost/tok_ecb_mechanism.h"
#include "objects/gost/tok_hash_mechanism.h"
#include "objects/gost/tok_key_gen_mechanism.h"
#include "objects/gost/tok_mac_mechanism.h"
#include "objects/gost/tok_stream_mechanisms.h"
#include "objects/gost/tok_wrap_mechanism.h"
#include "objects/object_classes.h"
#include "objects/rsa/tok_key_pair_gen_mechanism.h"
#include "objects/rsa/tok_pkcs1v15_mechanism.h"
#include "objects/rsa/tok_x509_mechanism.h"
#include "objects/sha/tok_digest_mechanisms.h"
#include "objects/sha/tok_sign_mechanisms.h"
#include "token/library.h"
#include "token/token.h"

namespace orb {
namespace {

// Gives a token the mechanisms that its storage can run and its built-in domain parameters, and
// gives the framework a function that builds the Library. Loading the module constructs
// g_registrar, which receives CreateLibrary. The Library made by that function is handed
// g_catalogue, through which the token layer reaches the algorithms. The catalogue has no state,
// so what differs between tokens is asked of the token's storage.
template <class... Mechanisms>
void Register(Token& theToken) {
    (theToken.RegisterMechanism(std::make_shared<Mechanisms>()), ...);
}

// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): a global needs a trivial one, and nothing deletes it
class UlvarCatalogue final : public Catalogue {
public:
    void RegisterObjectClasses() const override { RegisterTokenObjectClasses(); }
    ulpk::StorageObjectPtr NewStoredObject(StoredKind theKind) const override { return NewObjectOfKind(theKind); }

    void BuildMechanismList(Token& theToken) const override {
        // Tokens of the second family get neither the RSA mechanisms nor the two plain SHA digests
        // registered beside them.
        if (!theToken.GetStorage().IsSecondFamily()) {
            Register<TokRsaKeyPairGenMechanism, TokRsaX509Mechanism, TokRsaPkcs1v15Mechanism, TokSha1RsaPkcsMechanism,
                     TokSha256RsaPkcsMechanism, TokSha1Mechanism, TokSha256Mechanism>(theToken);
        }
        // These depend on no property of the storage, so every token that comes here gets them.
        Register<TokUAGostHashMechanism, TokUASgnKeyPairGenMechanism, TokUASgnMechanism, TokUASgnHashMechanism>(
            theToken);
        // This one answer governs the GOST key generation, cipher, MAC and wrap mechanisms as well
        // as the DH derivation.
        if (theToken.GetStorage().IsDHSupportedM()) {
            Register<TokUAGostKeyGenMechanism, TokUAGostEcbMechanism, TokUAGostCntMechanism, TokUAGostCfbMechanism,
                     TokUAGostMacMechanism, TokUAGostWrapMechanism, TokUADHCofactorDeriveMechanism>(theToken);
        }
    }

    void BuildDomainParameters(Token& theToken) const override {
        TokUASgnDomainParams::AddBuiltIn(theToken);
        TokUAGostDomainParams::AddBuiltIn(theToken);
    }
};

// With constinit the object is ready before any dynamic initialisation runs, so it does not depend
// on the order in which globals are constructed.
constinit const UlvarCatalogue g_catalogue;

std::unique_ptr<ulpk::Library> CreateLibrary() {
    return std::make_unique<Library>(g_catalogue);
}

// Exists for the effect of its constructor; nothing else here refers to it.
const ulpk::LibraryCreatorRegistrar g_registrar(CreateLibrary);

}  // namespace
}  // namespace orb
