// What the two halves of an RSA key share on the token: neither the size nor the exponent is stored.
#pragma once

#include "objects/rsa/rsa_parameters.h"

namespace orb {

/// The size is always that of the modulus, so the two cannot disagree. The setters only check.
template <class Base>
class StoredRsaKey : public Base {
public:
    CK_ULONG GetModulusBits() const override { return CountModulusBits(this->GetModulus()); }
    void SetModulusBits(CK_ULONG theBits) override { CheckModulusBits(this->GetModulus(), theBits); }
    pel::ByteView GetPublicExponent() const override { return RsaFixedPublicExponent; }
    void SetPublicExponent(pel::ByteView theExponent) override { CheckPublicExponent(theExponent); }
};

}  // namespace orb
