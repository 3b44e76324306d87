// The DER forms of S-boxes and their names, put together without the module's help.
#include "tests/host/gost.h"

#include "tests/common/known_answers.h"

namespace test {

// Tag 04, one length byte, then the S-box, which must therefore be shorter than 128 bytes to
// remain valid DER.
Bytes SBoxValue(const Bytes& theSBox) {
    return FromHex("04" + ToHex(Bytes{static_cast<uint8_t>(theSBox.size())}) + ToHex(theSBox));
}

// The length 0C counts twelve bytes: eleven fixed ones and the number. S-box 1 ends in 0A 01. The
// number must stay below 128, since a larger arc would need more than one byte.
Bytes SBoxName(int theNumber) {
    return FromHex("060c 2a8624 02 010101010101 0a" + ToHex(Bytes{static_cast<uint8_t>(theNumber)}));
}

Template GostKey(const Bytes& theValue) {
    return {{CKA_CLASS, CKO_SECRET_KEY}, {CKA_KEY_TYPE, CKK_GOST28147}, {CKA_VALUE, theValue}};
}

Template GostKey(const Bytes& theValue, int theSBoxNumber) {
    return GostKey(theValue).With({{CKA_GOST_SBOXES, SBoxName(theSBoxNumber)}});
}

Template GostParams(int theNumber, const Bytes& theSBox) {
    return {{CKA_CLASS, CKO_DOMAIN_PARAMETERS},
            {CKA_KEY_TYPE, CKK_GOST28147},
            {CKA_ID, SBoxName(theNumber)},
            {CKA_GOST_SBOXES, SBoxValue(theSBox)}};
}

Mechanism DstuDerivation(const Bytes& theEcPoint, const Bytes& theSharedData) {
    // The structure carries addresses and sizes, not the data. Without shared data its size is
    // zero.
    const CK_ECDH1_DERIVE_PARAMS params{
        CKD_GOST34311_KDF, static_cast<CK_ULONG>(theSharedData.size()), const_cast<CK_BYTE*>(theSharedData.data()),
        static_cast<CK_ULONG>(theEcPoint.size()), const_cast<CK_BYTE*>(theEcPoint.data())};
    return {CKM_DSTUDH_COFACTOR_DERIVE, BytesOf(params)};
}

}  // namespace test
