// What a CKA_EC_PARAMS means to a token.
#pragma once

#include "orbcrypt/dstu4145_params.h"
#include "token/token.h"

namespace orb {

struct KeyCurve {
    /// Refuses a value that is malformed or names a curve that no token has.
    KeyCurve(pel::ByteView theEcParams, const Token& theToken)
        : set(ParseUASgnEcParams(theEcParams, dke, theToken.GetSgnKeyKind())) {}

    EParamSet GetKeyKind() const { return static_cast<EParamSet>(set); }

    pel::BufferDynamic dke;  ///< The S-box for hashing; empty when the value carries none.
    uint32_t set;
};

}  // namespace orb
