// Arithmetic in GF(2^m), polynomial basis, for odd m up to 447.
#pragma once

#include <array>

#include "sim/bytes.h"

namespace sim {

/// A polynomial over GF(2): bit i is the coefficient of t^i.
struct Element {
    static constexpr size_t kWords = 7;
    std::array<uint64_t, kWords> words{};

    Element operator+(Element theOther) const {
        for (size_t i = 0; i < kWords; ++i) theOther.words[i] ^= words[i];
        return theOther;
    }
    bool operator==(const Element&) const = default;
};

inline constexpr Element kZero{};
inline constexpr Element kOne{{1}};

class BinaryField {
public:
    /// The field polynomial is t^degree + 1 and the middle terms, which lie below 64; zeros fill up a trinomial's.
    BinaryField(unsigned theDegree, const std::array<unsigned, 3>& theMiddleTerms);

    size_t ByteCount() const { return (degree_ + 7) / 8; }
    /// Bits from the degree upward are dropped.
    Element FromLittleEndian(ByteView theBytes) const;
    Bytes ToLittleEndian(const Element& theValue) const;

    Element Multiply(const Element& theLeft, const Element& theRight) const;
    Element Square(const Element& theValue) const;
    Element Divide(const Element& theDividend, const Element& theDivisor) const;
    /// kZero or kOne.
    Element Trace(const Element& theValue) const;
    /// A solution z of z^2 + z = theValue, if the trace of theValue is zero.
    Element HalfTrace(const Element& theValue) const;

private:
    using Product = std::array<uint64_t, 2 * Element::kWords>;

    Element Reduce(Product& theProduct) const;

    unsigned degree_;
    size_t words_;           ///< That an element occupies.
    uint64_t lowTerms_ = 1;  ///< The field polynomial without its leading term.
};

}  // namespace sim
