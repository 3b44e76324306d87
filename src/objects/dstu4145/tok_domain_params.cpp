// Which token has which DSTU 4145 curves.
#include "objects/dstu4145/tok_domain_params.h"

#include "orbcrypt/dstu4145_curves.h"

namespace orb {
namespace {

// Gives a token ready-made objects for the curves of a fixed table. AddBuiltIn passes each curve
// through IsSupported, skips those that the storage cannot serve, and fills an object from the
// rest. Set 431 depends on the storage's own answer, set 257 is accepted on every storage, and the
// other sets are refused on the second family.
bool IsSupported(uint32_t theSet, TokenStorage& theStorage) {
    if (theSet == kDstu4145Set431) return theStorage.IsDSTU_431Supported();
    return theSet == kDstu4145Set257 || !theStorage.IsSecondFamily();
}

}  // namespace

ulpk::StorageObjectPtr TokUASgnDomainParams::CreateInstance() {
    return std::make_shared<TokUASgnDomainParams>();
}

void TokUASgnDomainParams::AddBuiltIn(Token& theToken) {
    for (const Dstu4145Curve& curve : kDstu4145Curves) {
        if (!IsSupported(curve.set, theToken.GetStorage())) continue;
        const auto params = std::make_shared<TokUASgnDomainParams>();
        // The curve's OID serves as the label, which tells the objects apart.
        params->SetLabel(pel::AsBytes(curve.oid));
        params->SetParamSet(curve.set);
        params->SetEcParams(curve.record);
        theToken.AddBuiltInObject(params);
    }
}

void TokUASgnDomainParams::LinkAlgorithmId(pel::ByteView, uint32_t) {
    throw ulpk::Exception(CKR_FUNCTION_FAILED, "TokUASgnDomainParams is not linked with public key algorithm id now");
}

const StoredLayout& TokUASgnDomainParams::GetLayout() const {
    // No stored kind and no fields, in keeping with Save, which does nothing for these objects.
    static constexpr StoredLayout kLayout{StoredKind::kNone, kDomainParamsFlags, {}};
    return kLayout;
}

}  // namespace orb
