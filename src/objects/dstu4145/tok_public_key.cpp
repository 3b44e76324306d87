// The point and the file layout of a DSTU 4145 public key.
#include "objects/dstu4145/tok_public_key.h"

#include "orbcrypt/dstu4145_formats.h"

namespace orb {

// Stores the curve parameters as a plain attribute field and the point as the object's lazy value.
// A point enters through SetEcPoint, which checks its encoding, and GetEcPoint hands out a buffer
// built from that value.
ulpk::StorageObjectPtr TokUASgnPublicKey::CreateInstance() {
    return std::make_shared<TokUASgnPublicKey>();
}

pel::BufferDynamic TokUASgnPublicKey::GetEcPoint() const {
    return pel::BufferDynamic(pel::ByteView(GetLazyValue()));
}

void TokUASgnPublicKey::SetEcPoint(pel::ByteView thePoint) {
    // The check runs before the store, so a point that it throws on leaves the earlier value in
    // place.
    CheckUASgnPublicKeyOctetString(thePoint);
    SetLazyValue(thePoint);
}

void TokUASgnPublicKey::SetExtractable(bool) {
    throw ulpk::Exception(CKR_FUNCTION_FAILED, "TokUASgnPublicKey is not linked with public key algorithm id now");
}

ulpk::ObjectPtr TokUASgnPublicKey::Copy() const {
    return CopyAs<TokUASgnPublicKey>();
}

const StoredLayout& TokUASgnPublicKey::GetLayout() const {
    static constexpr StoredLayout kLayout{StoredKind::kDstuPublicKey, kPublicKeyFlags, kKeyFields<CKA_EC_PARAMS>};
    return kLayout;
}

}  // namespace orb
