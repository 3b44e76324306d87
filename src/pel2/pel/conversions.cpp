// Checked narrowing and decimal texts.
#include "pel2/pel/conversions.h"

#include <utility>

namespace qor {
namespace {

template <typename Narrow>
Narrow Checked(size_t theValue, const char* theFrom, const char* theTo) {
    if (!std::in_range<Narrow>(theValue)) throw Exception(theFrom + SizeToString(theValue) + " too big for " + theTo);
    return static_cast<Narrow>(theValue);
}

}  // namespace

uint32_t SizeToULong(size_t theSize) {
    return Checked<uint32_t>(theSize, "Size ", "unsigned long");
}

uint16_t SizeToUShort(size_t theSize) {
    return Checked<uint16_t>(theSize, "Size ", "unsigned short");
}

int CheckedIntFromSize(size_t theSize) {
    return Checked<int>(theSize, "Size ", "int");
}

uint16_t ULongToUShort(unsigned long theValue) {
    return Checked<uint16_t>(theValue, "Unsigned long ", "unsigned short");
}

unsigned int ULongToUInt(unsigned long theValue) {
    return Checked<unsigned int>(theValue, "Unsigned long ", "unsigned int");
}

std::string SizeToString(size_t theSize) {
    return std::to_string(theSize);
}

std::string ULongToString(unsigned long theValue) {
    return std::to_string(theValue);
}

std::string UIntToString(unsigned int theValue) {
    return std::to_string(theValue);
}

}  // namespace qor
