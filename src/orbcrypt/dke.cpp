// From the encodings of an S-box to the tables of the cipher.
#include "orbcrypt/dke.h"

#include "asn1/decode.h"
#include "cryptoki/exception.h"

namespace orb {

// Turns an S-box from an encoding, a name or packed bytes into the expanded table. DecodeDke
// yields the packed form; ExpandDke checks its size, spreads it into nibbles with UnpackDke and
// has the table built. PrepareHashParams adds a check of the start vector, which it does not
// store.
void UnpackDke(std::span<const uint8_t, kDkeSize> theDke, UnpackedSBox& theOutput) {
    for (size_t i = 0; i < kDkeSize; ++i) {
        // Byte 9 gives box 6 and input 2, so its high nibble goes to entry 22 and its low one to
        // entry 30.
        const size_t box = 7 - i / 8;
        const size_t input = 2 * (i % 8);
        theOutput[input * 8 + box] = theDke[i] >> 4;
        theOutput[(input + 1) * 8 + box] = theDke[i] & 15;
    }
}

void ExpandDke(pel::ByteView theDke, KExt& theOutput) {
    ulpk::Require(theDke.size() == kDkeSize, CKR_MECHANISM_PARAM_INVALID, "DKE size should be 64 bytes");
    UnpackedSBox unpacked;
    UnpackDke(theDke.first<kDkeSize>(), unpacked);
    g28147_expand_sbox(theOutput, unpacked);  // It cannot refuse nibbles.
}

void PrepareHashParams(pel::ByteView theStartVector, pel::ByteView theDke, KExt& theOutput) {
    ulpk::Require(theStartVector.size() == kGostHashSize, CKR_MECHANISM_PARAM_INVALID, "IV size should be 32 bytes");
    ExpandDke(theDke, theOutput);
}

pel::ByteView GetDkeByOid(std::string_view theOid) {
    for (size_t i = 0; i < kGostSBoxCount; ++i) {
        if (kGostSBoxOidTexts[i] == theOid) return GostSBoxTables[i];
    }
    return EmptyDkeBuffer;
}

bool DecodeDke(pel::ByteView theEncoded, pel::BufferDynamic& theOutput, CK_RV theFailure) {
    if (theEncoded.empty()) {
        theOutput = kDefaultDke;
        return true;
    }
    const std::optional<asn1::Dke> dke = asn1::DecodeDke(theEncoded);
    if (!dke) throw ulpk::Exception(theFailure, "Cannot decode DKE");
    // A value in the encoding wins: the name is looked up only without one.
    if (dke->dkeValue) {
        theOutput = pel::ByteView(*dke->dkeValue);
        return true;
    }
    const pel::ByteView record = GetDkeByOid(dke->dkeId);
    if (record.empty()) return false;
    // Table records carry a header before the S-box, which ExpandDke would refuse as a wrong size.
    theOutput = StripDkeHeader(record);
    return true;
}

}  // namespace orb
