// The import and the file layout of a DSTU 4145 private key.
#include "objects/dstu4145/tok_private_key.h"

#include "objects/dstu4145/key_curve.h"

namespace orb {

ulpk::StorageObjectPtr TokUASgnPrivateKey::CreateInstance() {
    return std::make_shared<TokUASgnPrivateKey>();
}

void TokUASgnPrivateKey::Create(const ulpk::TokenPtr& theOwner, ulpk::AttributeTemplate& theTemplate) {
    StoredPrivateKey::Create(theOwner, theTemplate);
    PrepareImport(theTemplate);
    const KeyCurve curve(GetEcParams(), *RequireToken());
    if (const ulpk::AttributeHolder* secret = theTemplate.Find(CKA_VALUE))
        Import(curve.GetKeyKind(), secret->GetBuffer());
}

qor::SafeBuffer TokUASgnPrivateKey::GetValue() const {
    throw ulpk::Exception(CKR_KEY_UNEXTRACTABLE, "TokUASgnPrivateKey::GetValue unextractable");
}

void TokUASgnPrivateKey::SetDefaultUsage() {
    SetSign(true);
    SetDerive(true);
}

/// The token does not tell the size of a key file, so that part is an estimate.
CK_ULONG TokUASgnPrivateKey::GetSize() const {
    constexpr CK_ULONG kOverheadOfAKey = 18;
    const CK_ULONG storedSize = StoredPrivateKey::GetSize();
    return storedSize + CalcKeySizeForEcParams(GetEcParams(), RequireToken()->GetSgnKeyKind()) + kOverheadOfAKey;
}

const StoredLayout& TokUASgnPrivateKey::GetLayout() const {
    static constexpr StoredLayout kLayout{StoredKind::kDstuPrivateKey, kPrivateKeyFlags, kKeyFields<CKA_EC_PARAMS>,
                                          kPrivateKeyDefaultFlags};
    return kLayout;
}

}  // namespace orb
