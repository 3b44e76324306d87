// The host's CK_MECHANISM as mechanisms receive it.
#pragma once

#include "cryptoki/cryptoki.h"
#include "cryptoki/exception.h"
#include "pel2/pel/buffer.h"

namespace ulpk {

inline CK_MECHANISM_TYPE GetMechanismType(const CK_MECHANISM& theMechanism) {
    return theMechanism.mechanism;
}

/// Copies nothing, so it is valid only during the call.
class MechanismArg {
public:
    explicit MechanismArg(const CK_MECHANISM& theMechanism) : mechanism_(theMechanism) {}

    CK_MECHANISM_TYPE GetType() const { return GetMechanismType(mechanism_); }
    /// CKR_MECHANISM_PARAM_INVALID for a length beside a null pointer: taken for no parameter, it would turn a lost IV
    /// into zeros.
    bool HasParameter() const {
        Require(mechanism_.pParameter != nullptr || mechanism_.ulParameterLen == 0, CKR_MECHANISM_PARAM_INVALID);
        return mechanism_.pParameter != nullptr;
    }
    /// The length as the host gave it, also beside a null pointer.
    CK_ULONG GetParameterLength() const { return mechanism_.ulParameterLen; }
    /// Empty when there is no pointer.
    pel::ByteView GetParameter() const {
        if (!HasParameter()) return {};
        return {static_cast<const uint8_t*>(mechanism_.pParameter), static_cast<size_t>(GetParameterLength())};
    }

private:
    CK_MECHANISM mechanism_;
};

}  // namespace ulpk
