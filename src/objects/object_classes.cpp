// The one table of object classes.
#include "objects/object_classes.h"

#include "framework/object/object_factory.h"
#include "objects/certificate/tok_x509_certificate.h"
#include "objects/data/tok_data.h"
#include "objects/dstu4145/tok_domain_params.h"
#include "objects/dstu4145/tok_private_key.h"
#include "objects/dstu4145/tok_public_key.h"
#include "objects/gost/tok_domain_params.h"
#include "objects/gost/tok_secret_key.h"
#include "objects/rsa/tok_private_key.h"
#include "objects/rsa/tok_public_key.h"

namespace orb {
namespace {

using ulpk::ObjectFactory;

// Ties each object class to its PKCS#11 class and key type, its stored kind and its functions, in
// one constant table that is read in two ways. RegisterTokenObjectClasses hands the rows to the
// ObjectFactory, which works from templates. NewObjectOfKind searches the same rows by kind. It
// needs no registration first, because the table is built at compile time.
struct ObjectClass {
    CK_OBJECT_CLASS objectClass;
    CK_KEY_TYPE keyType;
    StoredKind kind;
    ObjectFactory::Predicate accepts;
    ObjectFactory::Creator create;
};

template <class Class>
constexpr ObjectClass Row(CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType, StoredKind theKind) {
    // Takes two functions of the class by name, so a class that lacks either does not compile.
    return {theClass, theKeyType, theKind, Class::MatchesTemplate, Class::CreateInstance};
}

// Has the same value as CKK_RSA, so a row's key type means something only together with its object
// class.
constexpr CK_KEY_TYPE kNoKeyType = 0;

constexpr ObjectClass kObjectClasses[] = {
    Row<TokData>(CKO_DATA, kNoKeyType, StoredKind::kData),
    Row<TokX509Certificate>(CKO_CERTIFICATE, kNoKeyType, StoredKind::kX509Certificate),
    Row<TokRsaPrivateKey>(CKO_PRIVATE_KEY, CKK_RSA, StoredKind::kRsaPrivateKey),
    Row<TokRsaPublicKey>(CKO_PUBLIC_KEY, CKK_RSA, StoredKind::kRsaPublicKey),
    Row<TokUASgnDomainParams>(CKO_DOMAIN_PARAMETERS, CKK_DSTU4145, StoredKind::kNone),
    Row<TokUASgnPrivateKey>(CKO_PRIVATE_KEY, CKK_DSTU4145, StoredKind::kDstuPrivateKey),
    Row<TokUASgnPublicKey>(CKO_PUBLIC_KEY, CKK_DSTU4145, StoredKind::kDstuPublicKey),
    Row<TokUAGostDomainParams>(CKO_DOMAIN_PARAMETERS, CKK_GOST28147, StoredKind::kGostDomainParams),
    Row<TokUAGostSecretKey>(CKO_SECRET_KEY, CKK_GOST28147, StoredKind::kGostSecretKey),
};

}  // namespace

void RegisterTokenObjectClasses() {
    for (const ObjectClass& row : kObjectClasses)
        ObjectFactory::Register(row.objectClass, row.keyType, row.accepts, row.create);
}

ulpk::StorageObjectPtr NewObjectOfKind(StoredKind theKind) {
    const auto* row = std::ranges::find(kObjectClasses, theKind, &ObjectClass::kind);
    // The table does hold a row for kNone, the DSTU 4145 domain parameters, so the search alone
    // would find it and create one. The second test turns that into null, as for a kind with no
    // row.
    return row != std::end(kObjectClasses) && theKind != StoredKind::kNone ? row->create() : nullptr;
}

}  // namespace orb
