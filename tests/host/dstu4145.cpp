// The DER forms of DSTU 4145 curves and points, put together without the module's help.
#include "tests/host/dstu4145.h"

#include <map>

#include "tests/common/known_answers.h"

namespace test {
namespace {

constexpr uint8_t kOctetString = 0x04;
constexpr uint8_t kSequence = 0x30;

// The length takes one byte, so the content must stay within DER's short form, at most 127 bytes.
// Three bytes of content under tag 04 become 04 03 and the three bytes.
Bytes Tagged(uint8_t theTag, Bytes theContent) {
    theContent.insert(theContent.begin(), {theTag, static_cast<uint8_t>(theContent.size())});
    return theContent;
}

}  // namespace

// The curves share an identifier of 13 bytes and differ in its last one, 06 for degree 257. A
// degree that is not in the map makes at() throw. With an empty S-box the sequence holds the
// identifier alone, 15 bytes with its tag and length, and so begins 30 0F.
Bytes DstuParams(int theDegree, const Bytes& theSBox) {
    const std::map<int, std::string> lastArcs{{163, "00"}, {191, "04"}, {233, "05"}, {257, "06"}, {431, "09"}};
    const std::string curve = "060d 2a8624 0201010101030101 02" + lastArcs.at(theDegree);
    return Tagged(kSequence, FromHex(theSBox.empty() ? curve : curve + ToHex(Tagged(kOctetString, theSBox))));
}

Bytes DstuParams(int theDegree) {
    return DstuParams(theDegree, SBox(1));
}

// A compressed point of degree 257 takes 33 bytes, so its value begins 04 21.
Bytes DstuEcPoint(const Bytes& thePoint) {
    return Tagged(kOctetString, thePoint);
}

Template DstuPublicKey(int theDegree, const Bytes& thePoint) {
    return {{CKA_CLASS, CKO_PUBLIC_KEY},
            {CKA_KEY_TYPE, CKK_DSTU4145},
            {CKA_EC_PARAMS, DstuParams(theDegree)},
            {CKA_EC_POINT, DstuEcPoint(thePoint)}};
}

Template DstuPrivateKey(int theDegree, const Bytes& theValue) {
    return {{CKA_CLASS, CKO_PRIVATE_KEY},
            {CKA_KEY_TYPE, CKK_DSTU4145},
            {CKA_EC_PARAMS, DstuParams(theDegree)},
            {CKA_VALUE, theValue}};
}

Result<KeyPair> GenerateDstuPair(const Session& theSession, int theDegree, const Template& thePublic,
                                 const Template& thePrivate) {
    // Only the public template names the curve; the private one is passed on as the caller gave
    // it.
    const Template curve{{CKA_EC_PARAMS, DstuParams(theDegree)}};
    return theSession.GenerateKeyPair(CKM_DSTU4145_KEY_PAIR_GEN, curve.With(thePublic), thePrivate);
}

}  // namespace test
