// The length fields of a command APDU.
#include "pel2/win/apdu_lengths.h"

#include "pel2/pel/error_codes.h"

namespace win {
namespace {

// The largest Ne of each form is written as zero.
constexpr size_t kMaxShortNc = 0xFF;
constexpr size_t kMaxExtendedNc = 0xFFFE;
constexpr size_t kMaxShortNe = 0x100;
constexpr size_t kMaxExtendedNe = 0x10000;

uint32_t WriteLength(pel::BufferShifting& theOutput, size_t theLength, size_t theMaxShort, bool theLeadingZero) {
    if (theLength == 0) return pel::kSuccess;
    const auto low = static_cast<uint8_t>(theLength);
    if (theLength <= theMaxShort) return theOutput.WriteUInt8(low);

    const std::array<uint8_t, 3> extended = {0, low, static_cast<uint8_t>(theLength >> 8)};
    return theOutput.WriteBytes(pel::ByteView(extended).subspan(theLeadingZero ? 0 : 1));
}

}  // namespace

uint32_t EncodeLc(pel::BufferShifting& theOutput, size_t theNc) {
    return theNc > kMaxExtendedNc ? pel::kNteBadLen : WriteLength(theOutput, theNc, kMaxShortNc, true);
}

uint32_t EncodeLe(pel::BufferShifting& theOutput, size_t theNe, bool theHasLc) {
    return theNe > kMaxExtendedNe ? pel::kNteBadLen : WriteLength(theOutput, theNe, kMaxShortNe, theHasLc);
}

}  // namespace win
