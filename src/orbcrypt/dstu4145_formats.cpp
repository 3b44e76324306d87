// The DER wrapping of a public point, and the trimming of a signature.
#include "orbcrypt/dstu4145_formats.h"

#include <algorithm>

#include "cryptoki/exception.h"
#include "orbcrypt/dstu4145_params.h"

namespace orb {
namespace {

// Adds, checks and strips the two-byte header of a public point, and narrows signatures whose
// halves are too wide. Changes are made in the caller's buffer, and only after the last check has
// passed, which is what keeps the buffer intact on a refusal. The width of a signature comes from
// the curve table through CalcSignSize.
constexpr uint8_t kOctetStringTag = 0x04;
constexpr size_t kHeaderSize = 2;
constexpr size_t kMinPointSize = 10;
constexpr size_t kMaxPointSize = 127;  // The most that one byte of DER length can say.

void CheckOctetString(pel::ByteView theValue, CK_RV theFailure) {
    // Must come first, as the next two checks read bytes 0 and 1. The shortest value accepted is
    // 12 bytes.
    ulpk::Require(theValue.size() >= kHeaderSize + kMinPointSize, theFailure, "UA SGN public key too short!");
    ulpk::Require(theValue[0] == kOctetStringTag, theFailure, "UA SGN public key - no OCTET STRING tag");
    ulpk::Require(theValue[1] == theValue.size() - kHeaderSize, theFailure, "UA SGN public key - length tag invalid");
}

bool IsZero(pel::ByteView theBytes) {
    return std::ranges::all_of(theBytes, [](uint8_t byte) { return byte == 0; });
}

}  // namespace

void CheckUASgnPublicKeyOctetString(pel::ByteView theValue) {
    CheckOctetString(theValue, CKR_ATTRIBUTE_VALUE_INVALID);
}

void UnwrapUASgnPublicKey(pel::BufferDynamic& theValue) {
    CheckOctetString(theValue, CKR_GENERAL_ERROR);
    theValue = pel::ByteView(theValue).subspan(kHeaderSize);
}

void WrapUASgnPublicKey(pel::BufferDynamic& thePoint) {
    const size_t size = thePoint.size();
    ulpk::Require(size <= kMaxPointSize, CKR_GENERAL_ERROR, "UA SGN public key too long!");
    thePoint.Resize(kHeaderSize + size);
    // The buffer has to grow before the shift, or the last two bytes of the point would be lost. A
    // 21-byte point ends up as 23 bytes starting 04 15.
    std::shift_right(thePoint.begin(), thePoint.end(), kHeaderSize);
    thePoint.data()[0] = kOctetStringTag;
    thePoint.data()[1] = static_cast<uint8_t>(size);
}

void NormalizeUASgnSignature(uint32_t theSet, pel::BufferDynamic& theSignature) {
    const size_t size = CalcSignSize(theSet);
    // An odd length could not be split into two equal numbers.
    ulpk::Require(theSignature.size() % 2 == 0, CKR_SIGNATURE_LEN_RANGE, "sign len % 2 != 0");
    ulpk::Require(theSignature.size() >= size, CKR_SIGNATURE_LEN_RANGE, "sign len too small");
    if (theSignature.size() == size) return;

    // For set 163, a 44-byte signature has halves of 22 and keeps 21 of each. Byte 21 of both must
    // be zero, since a nonzero one would change the number.
    const size_t kept = size / 2;
    const pel::ByteView r = pel::ByteView(theSignature).first(theSignature.size() / 2);
    const pel::ByteView s = pel::ByteView(theSignature).last(r.size());
    ulpk::Require(IsZero(r.subspan(kept)), CKR_SIGNATURE_INVALID, "signature (Part 1) - byte to drop not zero");
    ulpk::Require(IsZero(s.subspan(kept)), CKR_SIGNATURE_INVALID, "signature (Part 2) - byte to drop not zero");
    // s moves towards the front, from offset 22 to 21 in that case, so a forward copy is right
    // even though the ranges overlap.
    std::ranges::copy(s.first(kept), theSignature.begin() + kept);
    theSignature.Resize(size);
}

}  // namespace orb
