// The group of points of a binary elliptic curve, and the compressed form that DSTU 4145-2002 gives them.
#pragma once

#include <optional>

#include "sim/crypto/curve_parameters.h"
#include "sim/crypto/gcrypt.h"

namespace sim {

struct Point {
    Element x;
    Element y;

    Point operator-() const { return {x, x + y}; }
};

class Curve {
public:
    explicit Curve(const CurveParameters& theParameters);

    const BinaryField& Field() const { return field_; }
    const Point& Base() const { return base_; }
    const Number& Order() const { return order_; }
    unsigned Cofactor() const { return cofactor_; }

    /// No result stands for the point at infinity. No operand may be the point of order two, whose x is zero.
    std::optional<Point> Multiply(const Number& theFactor, const Point& thePoint) const;
    std::optional<Point> Add(const Point& theLeft, const Point& theRight) const;

    /// x, least significant byte first, with the trace of y/x in its lowest bit.
    Bytes Compress(const Point& thePoint) const;
    /// No result unless the bytes name a point of the base point's subgroup.
    std::optional<Point> Decompress(ByteView theBytes) const;

private:
    Element ParseElement(const char* theHex) const;

    BinaryField field_;
    Element a_;
    Element b_;
    Point base_;
    Number order_;
    unsigned cofactor_;
};

}  // namespace sim
