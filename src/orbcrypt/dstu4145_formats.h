// DSTU 4145 public keys and signatures between the application's forms and the token's.
// Refusals are thrown as ulpk::Exception and leave the buffer as it was.
#pragma once

#include "pel2/pel/buffer_dynamic.h"

namespace orb {

/// A CKA_EC_POINT must be an OCTET STRING with a one-byte length and at least ten bytes of point.
void CheckUASgnPublicKeyOctetString(pel::ByteView theValue);
/// From CKA_EC_POINT to the bare point.
void UnwrapUASgnPublicKey(pel::BufferDynamic& theValue);
/// From the bare point to CKA_EC_POINT.
void WrapUASgnPublicKey(pel::BufferDynamic& thePoint);

/// A signature is two little-endian numbers of equal length. This drops the zeros by which the application's are
/// longer than those of the parameter set.
void NormalizeUASgnSignature(uint32_t theSet, pel::BufferDynamic& theSignature);

}  // namespace orb
