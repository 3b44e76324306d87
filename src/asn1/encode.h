// DER encoding of the two types in ulvar_types.asn1 that the module writes. Failures are thrown as ulpk::Exception
// with CKR_FUNCTION_FAILED.
#pragma once

#include "pel2/pel/buffer_dynamic.h"

namespace asn1 {

struct SharedInfo {
    std::span<const uint32_t> algorithm;  ///< The arcs of keyInfo's identifier.
    pel::ByteView entityInfo;             ///< Left out when empty.
    pel::ByteView suppPubInfo;
};

/// The keying material is copied nowhere but into the output, which may be a wiping buffer.
void EncodeSharedInfo(const SharedInfo& theInfo, pel::BufferDynamic& theOutput);
/// A Dke with its dkeValue alternative.
void EncodeDke(pel::ByteView theDkeValue, pel::BufferDynamic& theOutput);

}  // namespace asn1
