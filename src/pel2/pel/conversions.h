// Checked narrowing, for every length that crosses into a smaller field. A value that does not fit throws
// qor::Exception. "ULong" is 32 bits wide on both systems, as it is on the wire and in the token's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pel2/pel/text_exception.h"

namespace qor {

uint32_t SizeToULong(size_t theSize);
uint16_t SizeToUShort(size_t theSize);
int CheckedIntFromSize(size_t theSize);

/// These take the host's unsigned long, so a 64-bit CK_ULONG is checked rather than cut on its way in.
uint16_t ULongToUShort(unsigned long theValue);
unsigned int ULongToUInt(unsigned long theValue);

std::string SizeToString(size_t theSize);
std::string ULongToString(unsigned long theValue);
std::string UIntToString(unsigned int theValue);

}  // namespace qor
