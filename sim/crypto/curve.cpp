// Point arithmetic. Multiplication is the Montgomery ladder of Lopez and Dahab (CHES 1999).
#include "sim/crypto/curve.h"

#include <algorithm>

namespace sim {
namespace {

/// The x coordinate of a point as the fraction x/z, which spares a division in every step. At infinity z is zero.
struct Fraction {
    Element x;
    Element z;
};

Fraction Doubled(const BinaryField& theField, const Fraction& thePoint, const Element& theB) {
    const Element xx = theField.Square(thePoint.x);
    const Element zz = theField.Square(thePoint.z);
    return {theField.Square(xx) + theField.Multiply(theB, theField.Square(zz)), theField.Multiply(xx, zz)};
}

/// The sum of two points whose difference has the x coordinate theDifference.
Fraction Sum(const BinaryField& theField, const Fraction& theLeft, const Fraction& theRight,
             const Element& theDifference) {
    const Element u = theField.Multiply(theLeft.x, theRight.z);
    const Element v = theField.Multiply(theRight.x, theLeft.z);
    const Element z = theField.Square(u + v);
    return {theField.Multiply(theDifference, z) + theField.Multiply(u, v), z};
}

}  // namespace

Curve::Curve(const CurveParameters& theParameters)
    : field_(theParameters.degree, theParameters.middleTerms),
      a_(theParameters.a),
      b_(ParseElement(theParameters.b)),
      base_{ParseElement(theParameters.baseX), ParseElement(theParameters.baseY)},
      order_(Number::FromHex(theParameters.order)),
      cofactor_(theParameters.cofactor) {}

Element Curve::ParseElement(const char* theHex) const {
    return field_.FromLittleEndian(Number::FromHex(theHex).ToLittleEndian(field_.ByteCount()));
}

std::optional<Point> Curve::Multiply(const Number& theFactor, const Point& thePoint) const {
    const auto& [x, y] = thePoint;
    Fraction product{kOne, kZero};
    Fraction next{x, kOne};  // always product + thePoint
    for (unsigned bit = theFactor.BitCount(); bit-- > 0;) {
        const bool isSet = theFactor.Bit(bit);
        Fraction& toDouble = isSet ? next : product;
        (isSet ? product : next) = Sum(field_, product, next, x);
        toDouble = Doubled(field_, toDouble, b_);
    }
    if (product.z == kZero) return std::nullopt;
    if (next.z == kZero) return -thePoint;

    const Element x1 = field_.Divide(product.x, product.z);
    const Element x2 = field_.Divide(next.x, next.z);
    const Element bracket = field_.Multiply(x1 + x, x2 + x) + field_.Square(x) + y;
    return Point{x1, field_.Divide(field_.Multiply(x1 + x, bracket), x) + y};
}

std::optional<Point> Curve::Add(const Point& theLeft, const Point& theRight) const {
    if (theLeft.x == theRight.x) return theLeft.y == theRight.y ? Multiply(2, theLeft) : std::nullopt;
    const Element slope = field_.Divide(theLeft.y + theRight.y, theLeft.x + theRight.x);
    const Element x = field_.Square(slope) + slope + theLeft.x + theRight.x + a_;
    return Point{x, field_.Multiply(slope, theLeft.x + x) + x + theLeft.y};
}

Bytes Curve::Compress(const Point& thePoint) const {
    Element packed = thePoint.x;
    packed.words[0] &= ~uint64_t{1};
    return field_.ToLittleEndian(packed + field_.Trace(field_.Divide(thePoint.y, thePoint.x)));
}

std::optional<Point> Curve::Decompress(ByteView theBytes) const {
    const Element packed = field_.FromLittleEndian(theBytes);
    if (!std::ranges::equal(theBytes, field_.ToLittleEndian(packed))) return std::nullopt;

    // Every x of the subgroup has the trace a, and the lowest bit alone flips the trace.
    const Element x = packed + field_.Trace(packed) + a_;
    if (x == kZero) return std::nullopt;
    // With z = y/x the curve's equation becomes z^2 + z = w.
    const Element w = x + a_ + field_.Divide(b_, field_.Square(x));
    const Element root = field_.HalfTrace(w);
    if (field_.Square(root) + root != w) return std::nullopt;
    const Element z = root + field_.Trace(root) + Element{{packed.words[0] & 1}};

    const Point point{x, field_.Multiply(x, z)};
    if (Multiply(order_, point)) return std::nullopt;
    return point;
}

}  // namespace sim
