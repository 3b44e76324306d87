// The form in which RSA keys travel to and from the token: numbers back to back, each behind its length.
#pragma once

#include <span>

#include "support/safe_buffer.h"

namespace orb {

/// A length is 16 bits, big-endian.
inline constexpr size_t kNumberLengthSize = 2;

/// A number too long for its length field is CKR_ATTRIBUTE_VALUE_INVALID.
qor::SafeBuffer EncodeNumberList(std::span<const pel::ByteView> theNumbers);

}  // namespace orb
