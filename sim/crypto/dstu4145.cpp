// Key generation, signing, verification and key agreement on a DSTU 4145 curve.
#include "sim/crypto/dstu4145.h"

#include <algorithm>

#include "orbcrypt/dke.h"
#include "sim/fields.h"

namespace sim {
namespace {

Bytes GostHash(ByteView theSBox, ByteView theData) {
    orb::KExt expanded;
    orb::ExpandDke(theSBox, expanded);
    orb::G34311Ctx context;
    orb::g34311_init(context, orb::GostHashZeroStartVector, expanded);
    orb::g34311_update(context, theData);
    Bytes digest(orb::kGostHashSize);
    orb::g34311_final(context, digest);
    return digest;
}

}  // namespace

KeyPair Dstu4145::Generate() const {
    const Number d = Number::RandomBelow(curve_.Order());
    return {d.ToBigEndian(curve_.Order().ByteCount()), curve_.Compress(-Multiply(d, curve_.Base()))};
}

Bytes Dstu4145::Sign(ByteView thePrivateKey, ByteView theHash) const {
    const Number d = ParsePrivateKey(thePrivateKey);
    const Number& n = curve_.Order();
    for (;;) {
        const Number e = Number::RandomBelow(n);
        const Number r = ComputeR(theHash, Multiply(e, curve_.Base()));
        const Number s = (e + d * r) % n;
        if (r == 0 || s == 0) continue;
        return FieldWriter().Put(r.ToLittleEndian(n.ByteCount())).Put(s.ToLittleEndian(n.ByteCount())).Finish();
    }
}

bool Dstu4145::Verify(ByteView thePublicKey, ByteView theSignature, ByteView theHash) const {
    const std::optional<Point> key = curve_.Decompress(thePublicKey);
    if (!key) throw Refusal{Status::kBadKey};
    const Number& n = curve_.Order();
    if (theSignature.size() != 2 * n.ByteCount()) return false;
    const Number r = Number::FromLittleEndian(theSignature.first(n.ByteCount()));
    const Number s = Number::FromLittleEndian(theSignature.last(n.ByteCount()));
    if (r == 0 || r >= n || s == 0 || s >= n) return false;

    const std::optional<Point> point = curve_.Add(Multiply(s, curve_.Base()), Multiply(r, *key));
    return point && ComputeR(theHash, *point) == r;
}

Bytes Dstu4145::Agree(ByteView thePrivateKey, const Agreement& theAgreement) const {
    const Number d = ParsePrivateKey(thePrivateKey);
    const std::optional<Point> peer = curve_.Decompress(theAgreement.peerKey);
    if (!peer) throw Refusal{Status::kBadKey};
    Require(theAgreement.sbox.size() == orb::kDkeSize, Status::kBadLength);

    const Point shared = Multiply(theAgreement.withCofactor ? d * curve_.Cofactor() : d, *peer);
    Bytes x = curve_.Field().ToLittleEndian(shared.x);
    std::ranges::reverse(x);
    const Bytes counter = Number(theAgreement.counter).ToBigEndian(sizeof theAgreement.counter);
    return GostHash(theAgreement.sbox, FieldWriter().Put(x).Put(counter).Put(theAgreement.sharedInfo).Finish());
}

Number Dstu4145::ParsePrivateKey(ByteView theKey) const {
    Number d = Number::FromBigEndian(theKey);
    Require(d > 0 && d < curve_.Order(), Status::kBadKey);
    return d;
}

Number Dstu4145::ComputeR(ByteView theHash, const Point& thePoint) const {
    const BinaryField& field = curve_.Field();
    const Element h = field.FromLittleEndian(theHash);
    const Element y = field.Multiply(h == kZero ? kOne : h, thePoint.x);
    return Number::FromLittleEndian(field.ToLittleEndian(y)).LowBits(curve_.Order().BitCount() - 1);
}

Point Dstu4145::Multiply(const Number& theFactor, const Point& thePoint) const {
    const std::optional<Point> product = curve_.Multiply(theFactor, thePoint);
    if (!product) throw Refusal{Status::kBadKey};
    return *product;
}

}  // namespace sim
