// The length fields of a command APDU as the token reads them. Their extended forms are not those of ISO 7816-4:
// the low byte comes first, and Le has its leading zero when there is an Lc, not when there is none.
#pragma once

#include "pel2/pel/buffer_shifting.h"

namespace win {

// Both answer the cursor's code, or pel::kNteBadLen for a length that the field cannot hold.

/// theNc is the size of the command's body, below 65535.
uint32_t EncodeLc(pel::BufferShifting& theOutput, size_t theNc);
/// theNe is the size of the answer expected, at most 65536.
uint32_t EncodeLe(pel::BufferShifting& theOutput, size_t theNe, bool theHasLc);

}  // namespace win
