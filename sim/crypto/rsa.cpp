// RSA key generation, key checks and the two primitives.
#include "sim/crypto/rsa.h"

#include <algorithm>
#include <array>

#include "sim/crypto/entropy.h"
#include "sim/crypto/gcrypt.h"
#include "sim/fields.h"

namespace sim {
namespace {

constexpr unsigned kExponent = 65537;
constexpr std::array<uint8_t, 3> kExponentBytes = {0x01, 0x00, 0x01};

struct PrivateKey {
    Number n, d, p, q, dP, dQ, qInv;
};

bool IsConsistent(const PrivateKey& theKey) {
    const auto invertsExponent = [](const Number& d, const Number& prime) { return d * kExponent % (prime - 1) == 1; };
    const auto& [n, d, p, q, dP, dQ, qInv] = theKey;
    return p > 2 && q > 2 && p * q == n && q * qInv % p == 1 && invertsExponent(d, p) && invertsExponent(d, q) &&
           invertsExponent(dP, p) && invertsExponent(dQ, q);
}

PrivateKey ParsePrivateKey(ByteView theBlock, size_t theSize) {
    FieldReader fields(theBlock);
    const auto next = [&] { return Number::FromBigEndian(fields.BigEndianPrefixed()); };
    PrivateKey key{next(), next(), next(), next(), next(), next(), next()};
    fields.End();
    Require(key.n.ByteCount() == theSize && IsConsistent(key), Status::kBadKey);
    return key;
}

Number ParseModulus(ByteView theBlob, size_t theSize) {
    FieldReader fields(theBlob);
    const ByteView modulus = fields.BigEndianPrefixed();
    const ByteView exponent = fields.BigEndianPrefixed();
    fields.End();
    Require(modulus.size() == theSize && std::ranges::equal(exponent, kExponentBytes), Status::kBadKey);
    return Number::FromBigEndian(modulus);
}

Number ParseInput(ByteView theData, const Number& theModulus, size_t theSize) {
    Number input = Number::FromBigEndian(theData);
    Require(theData.size() <= theSize && input < theModulus, Status::kBadLength);
    return input;
}

/// Fermat's test is enough for large candidates that are drawn at random rather than chosen by an adversary.
bool IsProbablePrime(const Number& theCandidate) {
    constexpr unsigned kTrialDivisionLimit = 1000;
    constexpr std::array kBases = {2U, 3U, 5U, 7U};
    for (unsigned divisor = 3; divisor < kTrialDivisionLimit; divisor += 2) {
        if (theCandidate % divisor == 0) return false;
    }
    return std::ranges::all_of(kBases,
                               [&](unsigned base) { return Number(base).Power(theCandidate - 1, theCandidate) == 1; });
}

Number GeneratePrime(size_t theSize) {
    Bytes start = RandomBytes(theSize);
    start.front() |= 0xC0;  // so that the product of two has its full length
    start.back() |= 1;
    Number candidate = Number::FromBigEndian(start);
    while (!IsProbablePrime(candidate) || !(candidate - 1).IsCoprimeTo(kExponent)) candidate = candidate + 2;
    return candidate;
}

}  // namespace

KeyPair Rsa::Generate() const {
    const Number p = GeneratePrime(size_ / 2);
    const Number q = GeneratePrime(size_ / 2);
    const Number n = p * q;
    const Number d = Number(kExponent).Inverse((p - 1) * (q - 1));

    FieldWriter block;
    for (const Number& part : {n, d, p, q, d % (p - 1), d % (q - 1), (q % p).Inverse(p)}) {
        block.BigEndianPrefixed(part.ToBigEndian(part.ByteCount()));
    }
    return {block.Finish(),
            FieldWriter().BigEndianPrefixed(n.ToBigEndian(size_)).BigEndianPrefixed(kExponentBytes).Finish()};
}

void Rsa::CheckPrivateKey(ByteView thePrivateKey) const {
    ParsePrivateKey(thePrivateKey, size_);
}

bool Rsa::Verify(ByteView thePublicKey, ByteView theSignature, ByteView theData) const {
    const Number n = ParseModulus(thePublicKey, size_);
    const Number signature = Number::FromBigEndian(theSignature);
    return theSignature.size() == size_ && theData.size() <= size_ && signature < n &&
           signature.Power(kExponent, n) == Number::FromBigEndian(theData);
}

Bytes Rsa::Encrypt(ByteView thePublicKey, ByteView theData) const {
    const Number n = ParseModulus(thePublicKey, size_);
    return ParseInput(theData, n, size_).Power(kExponent, n).ToBigEndian(size_);
}

Bytes Rsa::Decrypt(ByteView thePrivateKey, ByteView theData) const {
    const auto [n, d, p, q, dP, dQ, qInv] = ParsePrivateKey(thePrivateKey, size_);
    const Number input = ParseInput(theData, n, size_);
    const Number m1 = input.Power(dP, p);
    const Number m2 = input.Power(dQ, q);
    const Number h = (m1 + p - m2 % p) * qInv % p;
    return (m2 + q * h).ToBigEndian(size_);
}

}  // namespace sim
