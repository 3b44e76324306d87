// Reading the digest's parameter, and digesting.
#include "objects/gost/tok_hash_mechanism.h"

#include "asn1/decode.h"
#include "objects/gost/hash_part.h"

namespace orb {
namespace {

/// Only the ten standard S-boxes can be named here, not those of domain-parameter objects.
pel::ByteView ChooseDke(const asn1::Dke& theDke) {
    if (theDke.dkeValue) return *theDke.dkeValue;
    const pel::ByteView standard = GetDkeByOid(theDke.dkeId);
    ulpk::Require(!standard.empty(), CKR_MECHANISM_PARAM_INVALID, "Gost34311Params - unknown OID");
    return standard;
}

}  // namespace

void TokUAGostHashMechanism::ClearParameter() {
    SetStartVector(GostHashZeroStartVector);
    SetDke(kDefaultDke);
}

void TokUAGostHashMechanism::SetParameter(const ulpk::MechanismArg& theMechanism) {
    ClearParameter();
    if (!theMechanism.HasParameter()) return;
    const std::optional<asn1::Gost34311Params> params = asn1::DecodeGost34311Params(theMechanism.GetParameter());
    if (!params) throw ulpk::Exception(CKR_MECHANISM_PARAM_INVALID, "Cannot decode Gost34311Params");
    SetDke(ChooseDke(params->dke));
    // The ASN.1 type says 8 bytes, but only 32 make a start vector; DigestInit refuses any other size.
    if (params->iv) SetStartVector(*params->iv);
}

void TokUAGostHashMechanism::DigestInit(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism) {
    SetParameter(theMechanism);
    Reset();
    PrepareHashParams(startVector_, dke_, state_.sbox);
    g34311_init(state_.context, startVector_, state_.sbox);
}

void TokUAGostHashMechanism::DigestUpdate(ulpk::SessionFrame&, pel::ByteView theData) {
    HashPart(state_.context, theData);
}

bool TokUAGostHashMechanism::Digest(ulpk::SessionFrame&, pel::ByteView theData, ulpk::Output theOutput) {
    return theOutput.Fill(kGostHashSize, [&](pel::MutableByteView digest) {
        g34311_update(state_.context, theData);
        g34311_final(state_.context, digest);
    });
}

}  // namespace orb
