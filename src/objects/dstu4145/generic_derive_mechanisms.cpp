// Reading the host's CK_ECDH1_DERIVE_PARAMS.
#include "objects/dstu4145/generic_derive_mechanisms.h"

#include <cstring>

namespace ulpk {
namespace {

// Turns the host's raw parameter into two byte views and hands them to the setters of the derived
// class. ViewOf accepts a null pointer only together with a length of zero.
pel::ByteView ViewOf(const CK_BYTE* theData, CK_ULONG theLength) {
    Require(theData != nullptr || theLength == 0, CKR_MECHANISM_PARAM_INVALID);
    return {theData, theLength};
}

}  // namespace

void UADHMechanism::SetParameter(const MechanismArg& theMechanism) {
    CK_ECDH1_DERIVE_PARAMS params;
    Require(theMechanism.HasParameter(), CKR_MECHANISM_PARAM_INVALID, "Mechanism parameter NULL");
    Require(theMechanism.GetParameterLength() == sizeof params, CKR_MECHANISM_PARAM_INVALID,
            "CK_ECDH1_DERIVE_PARAMS structure expected as mechanism parameter");
    // The length check above must come first, as the copy reads exactly sizeof params bytes.
    std::memcpy(&params, theMechanism.GetParameter().data(), sizeof params);
    Require(params.kdf == CKD_GOST34311_KDF, CKR_MECHANISM_PARAM_INVALID, "kdf != CKD_GOST34311_KDF");
    // The copied structure still holds the host's pointers, so a setter must copy whatever has to
    // outlive the call.
    SetSharedData(ViewOf(params.pSharedData, params.ulSharedDataLen));
    SetPublicData(ViewOf(params.pPublicData, params.ulPublicDataLen));
}

}  // namespace ulpk
