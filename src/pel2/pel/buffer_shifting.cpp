// The cursor's moves.
#include "pel2/pel/buffer_shifting.h"

#include <bit>
#include <cstring>

#include "pel2/pel/error_codes.h"

namespace pel {

static_assert(std::endian::native == std::endian::little, "the token's numbers are read as they lie");

uint32_t BufferShifting::Skip(size_t theCount) {
    if (theCount > size()) return kErrorInsufficientBuffer;
    Set(size() - theCount, data() == nullptr ? nullptr : data() + theCount);
    return kSuccess;
}

uint32_t BufferShifting::ReadBytes(size_t theCount, void* theDestination) {
    if (theCount == 0) return kSuccess;
    if (theCount > size() || data() == nullptr) return kErrorInsufficientBuffer;
    std::memmove(theDestination, data(), theCount);
    return Skip(theCount);
}

uint32_t BufferShifting::WriteBytes(ByteView theBytes) {
    if (theBytes.size() > size()) return kErrorInsufficientBuffer;
    if (data() != nullptr && !theBytes.empty()) std::memmove(data(), theBytes.data(), theBytes.size());
    return Skip(theBytes.size());
}

}  // namespace pel
