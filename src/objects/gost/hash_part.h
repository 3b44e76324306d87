// How a mechanism hands a part of its message to the GOST 34.311-95 hash.
#pragma once

#include "orbcrypt/g34311.h"
#include "pel2/pel/conversions.h"

namespace orb {

/// The mechanisms count a part's length in 32 bits, so a longer part is refused before any of it is hashed.
inline void HashPart(G34311Ctx& theContext, pel::ByteView thePart) {
    g34311_update(theContext, thePart.first(qor::SizeToULong(thePart.size())));
}

}  // namespace orb
