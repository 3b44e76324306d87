// GF(2^m) on the processor's carry-less multiplication, which keeps signing quick even under a sanitizer.
#include "sim/crypto/binary_field.h"

#include <wmmintrin.h>

#include <algorithm>

namespace sim {
namespace {

constexpr unsigned kWordBits = 64;

/// Adds the product of two polynomials of one word each to theSum[0] and theSum[1].
inline void AddProduct(uint64_t* theSum, uint64_t theLeft, uint64_t theRight) {
    const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<int64_t>(theLeft)),
                                                 _mm_cvtsi64_si128(static_cast<int64_t>(theRight)), 0);
    theSum[0] ^= static_cast<uint64_t>(_mm_cvtsi128_si64(product));
    theSum[1] ^= static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(product, product)));
}

}  // namespace

BinaryField::BinaryField(unsigned theDegree, const std::array<unsigned, 3>& theMiddleTerms)
    : degree_(theDegree), words_(theDegree / kWordBits + 1) {
    for (const unsigned term : theMiddleTerms) lowTerms_ |= uint64_t{1} << term;
}

Element BinaryField::FromLittleEndian(ByteView theBytes) const {
    Element value;
    for (size_t i = 0; i < std::min(theBytes.size(), ByteCount()); ++i) {
        value.words[i / 8] |= uint64_t{theBytes[i]} << (i % 8 * 8);
    }
    value.words[words_ - 1] &= (uint64_t{1} << degree_ % kWordBits) - 1;
    return value;
}

Bytes BinaryField::ToLittleEndian(const Element& theValue) const {
    Bytes bytes(ByteCount());
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(theValue.words[i / 8] >> (i % 8 * 8));
    return bytes;
}

Element BinaryField::Multiply(const Element& theLeft, const Element& theRight) const {
    Product product{};
    for (size_t i = 0; i < words_; ++i) {
        for (size_t j = 0; j < words_; ++j) AddProduct(&product[i + j], theLeft.words[i], theRight.words[j]);
    }
    return Reduce(product);
}

Element BinaryField::Square(const Element& theValue) const {
    Product product{};
    for (size_t i = 0; i < words_; ++i) AddProduct(&product[2 * i], theValue.words[i], theValue.words[i]);
    return Reduce(product);
}

// t^m equals the low terms, so whatever stands from bit m upward is taken off, a word at a time from the top, and
// comes back multiplied by them. It lands in words that are still to be visited, or below bit m.
Element BinaryField::Reduce(Product& theProduct) const {
    const size_t top = words_ - 1;
    const unsigned shift = degree_ % kWordBits;
    for (size_t i = words_; i-- > 0;) {
        const uint64_t excess = theProduct[top + i] >> shift | theProduct[top + i + 1] << (kWordBits - shift);
        theProduct[top + i] &= (uint64_t{1} << shift) - 1;
        theProduct[top + i + 1] = 0;
        AddProduct(&theProduct[i], excess, lowTerms_);
    }
    Element reduced;
    std::copy_n(theProduct.begin(), Element::kWords, reduced.words.begin());
    return reduced;
}

// The inverse of x is x^(2^m - 2), the product of x^2, x^4, ..., x^(2^(m-1)).
Element BinaryField::Divide(const Element& theDividend, const Element& theDivisor) const {
    Element quotient = theDividend;
    Element power = theDivisor;
    for (unsigned i = 1; i < degree_; ++i) {
        power = Square(power);
        quotient = Multiply(quotient, power);
    }
    return quotient;
}

Element BinaryField::Trace(const Element& theValue) const {
    Element sum = theValue;
    for (unsigned i = 1; i < degree_; ++i) sum = Square(sum) + theValue;
    return sum;
}

Element BinaryField::HalfTrace(const Element& theValue) const {
    Element sum = theValue;
    for (unsigned i = 0; i < degree_ / 2; ++i) sum = Square(Square(sum)) + theValue;
    return sum;
}

}  // namespace sim
