// From CKA_EC_PARAMS to the code of a DSTU 4145 parameter set, and the sizes that go with it.
// Refusals are thrown as ulpk::Exception.
#pragma once

#include "orbcrypt/dstu4145_curves.h"
#include "pel2/pel/buffer_dynamic.h"

namespace orb {

/// The set that the value names or spells out. theDke receives the value's S-box, of whatever size, if it has one.
/// theDefaultSet would stand in for a value without a curve, but no such value decodes.
uint32_t ParseUASgnEcParams(pel::ByteView theEcParams, pel::BufferDynamic& theDke, uint32_t theDefaultSet);

/// The length of a signature in bytes.
uint32_t CalcSignSize(uint32_t theSet);
uint32_t CalcSignSizeForEcParams(pel::ByteView theEcParams, uint32_t theDefaultSet);
/// Half the length of a signature.
uint32_t CalcKeySizeForEcParams(pel::ByteView theEcParams, uint32_t theDefaultSet);

}  // namespace orb
