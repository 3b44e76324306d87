// S-boxes as they reach the module: decoding a DKE, finding one by name, and expanding it for the cipher and the hash.
// Refusals are thrown as ulpk::Exception.
#pragma once

#include "cryptoki/cryptoki.h"
#include "orbcrypt/g34311.h"
#include "orbcrypt/sboxes.h"
#include "pel2/pel/buffer_dynamic.h"

namespace orb {

inline constexpr pel::ByteView EmptyDkeBuffer;
inline constexpr std::array<uint8_t, kGostHashSize> GostHashZeroStartVector{};

void UnpackDke(std::span<const uint8_t, kDkeSize> theDke, UnpackedSBox& theOutput);
/// Refuses a DKE of the wrong size.
void ExpandDke(pel::ByteView theDke, KExt& theOutput);
/// Refuses a start vector of the wrong size, then expands the DKE.
void PrepareHashParams(pel::ByteView theStartVector, pel::ByteView theDke, KExt& theOutput);

constexpr bool IsGostBlockAligned(size_t theLength) {
    return theLength != 0 && theLength % G28147_BLOCK_SIZE == 0;
}

/// The record of GostSBoxTables that the dotted identifier names, or EmptyDkeBuffer.
pel::ByteView GetDkeByOid(std::string_view theOid);

/// The DKE inside a record of kDkeRecordSize bytes. A value of any other size comes back whole.
constexpr pel::ByteView StripDkeHeader(pel::ByteView theValue) {
    return theValue.size() == kDkeRecordSize ? theValue.last(kDkeSize) : theValue;
}

/// Decodes an ASN.1 Dke into the S-box that it holds or names; no bytes at all mean the default one. The size of a
/// value is left for ExpandDke to check. Answers false for an unknown name and throws theFailure for malformed input,
/// in both cases without touching the output.
bool DecodeDke(pel::ByteView theEncoded, pel::BufferDynamic& theOutput, CK_RV theFailure);

}  // namespace orb
