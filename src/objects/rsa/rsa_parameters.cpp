// Checking a key against what the token can work with.
#include "objects/rsa/rsa_parameters.h"

#include <algorithm>

#include "cryptoki/exception.h"
#include "support/byte_order.h"

namespace orb {

EParamSet RequireRsaParamSet(CK_ULONG theBits, CK_RV theRefusal, const char* theText) {
    const auto* size = std::ranges::find(kRsaKeySizes, theBits, &RsaKeySize::bits);
    if (size == std::end(kRsaKeySizes)) throw ulpk::Exception(theRefusal, theText);
    return size->paramSet;
}

void CheckModulusBits(pel::ByteView theModulus, CK_ULONG theBits) {
    ulpk::Require(theBits == CountModulusBits(theModulus), CKR_ATTRIBUTE_VALUE_INVALID);
}

void CheckPublicExponent(pel::ByteView theExponent) {
    // Compared as numbers, since a host may pad with zeros.
    ulpk::Require(
        qor::GetUnsignedLLongFromBuffer(theExponent) == qor::GetUnsignedLLongFromBuffer(RsaFixedPublicExponent),
        CKR_ATTRIBUTE_VALUE_INVALID);
}

}  // namespace orb
