// Encrypting and decrypting block by block.
#include "objects/gost/tok_ecb_mechanism.h"

namespace orb {

// Encrypts or decrypts whole blocks under a key schedule that Start expands once. The direction
// goes into the context there, so Encrypt serves both directions without asking which one it is
// in. Start drops the old state first, so a refused parameter or key cannot leave an earlier
// operation usable.
void TokUAGostEcbMechanism::Start(GostDirection theDirection, const ulpk::MechanismArg& theMechanism,
                                  const ulpk::KeyPtr& theKey) {
    Reset();
    SetNoParameter(theMechanism);
    state_.Start(theKey, [&](G28147EcbCtx& context, pel::ByteView key, const KExt& sbox) {
        g28147_ecb_init(context, theDirection, key, sbox);
    });
}

bool TokUAGostEcbMechanism::Encrypt(ulpk::SessionFrame&, pel::ByteView theInput, ulpk::Output theOutput) {
    const G28147EcbCtx& context = state_.GetContext();
    // The test comes before Fill, so 12 bytes are refused even when the caller only asks for the
    // length, while 16 pass.
    ulpk::Require(IsGostBlockAligned(theInput.size()), CKR_DATA_LEN_RANGE);
    return theOutput.Fill(theInput.size(),
                          [&](pel::MutableByteView output) { g28147_ecb_crypt(context, theInput, output); });
}

bool TokUAGostEcbMechanism::EncryptFinal(ulpk::SessionFrame&, ulpk::Output theOutput) {
    // The result is dropped: the call is here only for its check that an operation has been
    // started.
    state_.GetContext();
    return theOutput.Fill(0, [&](pel::MutableByteView) { Reset(); });
}

}  // namespace orb
