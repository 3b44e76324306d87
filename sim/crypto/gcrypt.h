// What the token takes from libgcrypt: large numbers and SHA-256.
#pragma once

#include <compare>

#include "sim/bytes.h"

struct gcry_mpi;

namespace sim {

/// A non-negative integer. Dividing by zero ends the process, so moduli that come from outside are checked first.
class Number {
public:
    Number(unsigned theValue = 0);  // implicit, so that small constants read as numbers
    Number(const Number& theOther);
    Number& operator=(Number theOther);
    ~Number();

    static Number FromBigEndian(ByteView theBytes);
    static Number FromLittleEndian(ByteView theBytes);
    static Number FromHex(const char* theDigits);
    /// From 1 to theLimit - 1.
    static Number RandomBelow(const Number& theLimit);

    /// Exactly theSize bytes, which must be enough.
    Bytes ToBigEndian(size_t theSize) const;
    Bytes ToLittleEndian(size_t theSize) const;

    unsigned BitCount() const;
    size_t ByteCount() const { return (BitCount() + 7) / 8; }
    bool Bit(unsigned theIndex) const;
    Number LowBits(unsigned theCount) const;

    Number operator+(const Number& theOther) const;
    Number operator-(const Number& theOther) const;
    Number operator*(const Number& theOther) const;
    Number operator%(const Number& theModulus) const;
    Number Power(const Number& theExponent, const Number& theModulus) const;
    /// The number must be coprime to the modulus.
    Number Inverse(const Number& theModulus) const;
    bool IsCoprimeTo(const Number& theOther) const;

    std::strong_ordering operator<=>(const Number& theOther) const;
    bool operator==(const Number& theOther) const { return std::is_eq(*this <=> theOther); }

private:
    template <class Operation, class... Operands>
    Number Apply(Operation theOperation, const Operands&... theOperands) const;

    gcry_mpi* value_;
};

/// SHA-256 of the salt followed by the secret, which is not copied to the heap.
Bytes SaltedHash(ByteView theSalt, ByteView theSecret);

}  // namespace sim
