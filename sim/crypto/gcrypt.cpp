// The only file that calls libgcrypt.
#include "sim/crypto/gcrypt.h"

#include <gcrypt.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "sim/crypto/entropy.h"

namespace sim {
namespace {

/// The version check initialises the library. Every other setting is left to the host, which may use it too.
void EnsureInitialised() {
    [[maybe_unused]] static const char* const version = gcry_check_version(nullptr);
}

void Check(gcry_error_t theError) {
    if (theError != 0) throw std::runtime_error(gcry_strerror(theError));
}

gcry_buffer_t AsBuffer(ByteView theBytes) {
    return {.size = 0, .off = 0, .len = theBytes.size(), .data = const_cast<uint8_t*>(theBytes.data())};
}

}  // namespace

Number::Number(unsigned theValue) {
    EnsureInitialised();
    value_ = gcry_mpi_set_ui(nullptr, theValue);
}

Number::Number(const Number& theOther) : value_(gcry_mpi_copy(theOther.value_)) {}

Number& Number::operator=(Number theOther) {
    std::swap(value_, theOther.value_);
    return *this;
}

Number::~Number() {
    gcry_mpi_release(value_);
}

Number Number::FromBigEndian(ByteView theBytes) {
    Number number;
    if (theBytes.empty()) return number;
    gcry_mpi_t scanned = nullptr;
    Check(gcry_mpi_scan(&scanned, GCRYMPI_FMT_USG, theBytes.data(), theBytes.size(), nullptr));
    gcry_mpi_snatch(number.value_, scanned);
    return number;
}

Number Number::FromLittleEndian(ByteView theBytes) {
    return FromBigEndian(Bytes(theBytes.rbegin(), theBytes.rend()));
}

Number Number::FromHex(const char* theDigits) {
    Number number;
    gcry_mpi_t scanned = nullptr;
    Check(gcry_mpi_scan(&scanned, GCRYMPI_FMT_HEX, theDigits, 0, nullptr));
    gcry_mpi_snatch(number.value_, scanned);
    return number;
}

Number Number::RandomBelow(const Number& theLimit) {
    constexpr size_t kSurplus = 8;  // makes the bias of the remainder negligible
    return FromBigEndian(RandomBytes(theLimit.ByteCount() + kSurplus)) % (theLimit - 1) + 1;
}

Bytes Number::ToBigEndian(size_t theSize) const {
    Bytes bytes(theSize);
    size_t written = 0;
    Check(gcry_mpi_print(GCRYMPI_FMT_USG, bytes.data(), theSize, &written, value_));
    std::rotate(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(written), bytes.end());
    return bytes;
}

Bytes Number::ToLittleEndian(size_t theSize) const {
    Bytes bytes = ToBigEndian(theSize);
    std::ranges::reverse(bytes);
    return bytes;
}

unsigned Number::BitCount() const {
    return gcry_mpi_get_nbits(value_);
}

bool Number::Bit(unsigned theIndex) const {
    return gcry_mpi_test_bit(value_, theIndex) != 0;
}

Number Number::LowBits(unsigned theCount) const {
    Number low = *this;
    gcry_mpi_clear_highbit(low.value_, theCount);
    return low;
}

template <class Operation, class... Operands>
Number Number::Apply(Operation theOperation, const Operands&... theOperands) const {
    Number result;
    theOperation(result.value_, value_, theOperands.value_...);
    return result;
}

Number Number::operator+(const Number& theOther) const {
    return Apply(gcry_mpi_add, theOther);
}

Number Number::operator-(const Number& theOther) const {
    return Apply(gcry_mpi_sub, theOther);
}

Number Number::operator*(const Number& theOther) const {
    return Apply(gcry_mpi_mul, theOther);
}

Number Number::operator%(const Number& theModulus) const {
    return Apply(gcry_mpi_mod, theModulus);
}

Number Number::Power(const Number& theExponent, const Number& theModulus) const {
    return Apply(gcry_mpi_powm, theExponent, theModulus);
}

Number Number::Inverse(const Number& theModulus) const {
    return Apply(gcry_mpi_invm, theModulus);
}

bool Number::IsCoprimeTo(const Number& theOther) const {
    return Apply(gcry_mpi_gcd, theOther) == 1;
}

std::strong_ordering Number::operator<=>(const Number& theOther) const {
    return gcry_mpi_cmp(value_, theOther.value_) <=> 0;
}

Bytes SaltedHash(ByteView theSalt, ByteView theSecret) {
    EnsureInitialised();
    const std::array parts = {AsBuffer(theSalt), AsBuffer(theSecret)};
    Bytes digest(gcry_md_get_algo_dlen(GCRY_MD_SHA256));
    Check(gcry_md_hash_buffers(GCRY_MD_SHA256, 0, digest.data(), parts.data(), parts.size()));
    return digest;
}

}  // namespace sim
