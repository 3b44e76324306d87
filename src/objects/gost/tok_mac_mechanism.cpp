// Making and checking a MAC.
#include "objects/gost/tok_mac_mechanism.h"

#include "objects/gost/mac_check.h"

namespace orb {

void TokUAGostMacMechanism::SignInitSecret(ulpk::SessionFrame&, const ulpk::MechanismArg& theMechanism,
                                           const ulpk::SecretKeyPtr& theKey) {
    // The old state goes first, so that a failure below leaves no earlier key or half-made MAC to
    // continue.
    Reset();
    SetNoParameter(theMechanism);
    state_.Start(theKey, g28147_hmac_init);
}

void TokUAGostMacMechanism::SignUpdate(ulpk::SessionFrame&, pel::ByteView theData) {
    g28147_hmac_update(state_.GetContext(), theData);
}

void TokUAGostMacMechanism::Finish(G28147HmacCtx& theContext, pel::ByteView theLastData, pel::MutableByteView theMac) {
    g28147_hmac_update(theContext, theLastData);
    // The minimum counts the whole message, not the last part: updates of 5 and 4 bytes make 9 and
    // pass, while 8 bytes in all make the final call return null.
    ulpk::Require(g28147_hmac_final(theContext, theMac) != nullptr, CKR_DATA_LEN_RANGE, "We need at least 9 bytes");
    Reset();
}

bool TokUAGostMacMechanism::Sign(ulpk::SessionFrame&, pel::ByteView theData, ulpk::Output theOutput) {
    G28147HmacCtx& context = state_.GetContext();
    // The last data is fed inside the callback, so a call that only asks for the length does not
    // add it to the MAC, and the real call can pass the same data again.
    return theOutput.Fill(kGostMacSize, [&](pel::MutableByteView mac) { Finish(context, theData, mac); });
}

bool TokUAGostMacMechanism::Verify(ulpk::SessionFrame&, pel::ByteView theData, pel::ByteView theSignature) {
    G28147HmacCtx& context = state_.GetContext();
    // This comes before Finish, so a signature of the wrong length leaves the running MAC
    // untouched. It also makes the fixed-size first() below valid.
    ulpk::Require(theSignature.size() == kGostMacSize, CKR_SIGNATURE_LEN_RANGE);
    GostMac mac{};
    Finish(context, theData, mac);
    return MacEquals(mac, theSignature.first<kGostMacSize>());
}

}  // namespace orb
