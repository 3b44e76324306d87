// The operations of raw RSA.
#include "objects/rsa/tok_x509_mechanism.h"

namespace orb {

using ulpk::Output;
using ulpk::SessionFrame;

// Performs the raw RSA operations by picking the half of the key that each one needs. Encrypt and
// Verify fetch the public function and check its bit length against the parameter sets before use;
// Decrypt and Sign fetch the private one. Results leave through Deliver, which gets the block size
// and the operation as a callable.
bool TokRsaX509Mechanism::Encrypt(SessionFrame&, pel::ByteView theInput, Output theOutput) {
    const RsaPublicFunction rsa = GetPublicFunction();
    RequireRsaParamSet(rsa.GetBits(), CKR_GENERAL_ERROR);
    return theOutput.Deliver(rsa.GetBlockSize(), [&] { return rsa.Encrypt(theInput); });
}

bool TokRsaX509Mechanism::Decrypt(SessionFrame&, pel::ByteView theInput, Output theOutput) {
    const RsaPrivateFunction rsa = GetPrivateFunction();
    return theOutput.Deliver(rsa.GetBlockSize(), [&] { return rsa.Decrypt(theInput); });
}

bool TokRsaX509Mechanism::Sign(SessionFrame&, pel::ByteView theInput, Output theOutput) {
    const RsaPrivateFunction rsa = GetPrivateFunction();
    return theOutput.Deliver(rsa.GetBlockSize(), [&] { return rsa.Sign(theInput); });
}

// The input stands where a padding mechanism would put its formatted block: nothing is hashed or
// padded before the comparison.
bool TokRsaX509Mechanism::Verify(SessionFrame&, pel::ByteView theInput, pel::ByteView theSignature) {
    const RsaPublicFunction rsa = GetPublicFunction();
    RequireRsaParamSet(rsa.GetBits(), CKR_GENERAL_ERROR, "TokRsaPublicKey::Verify - unsupported bits value");
    return rsa.Verify(theInput, theSignature);
}

// Applying the private key to raw input is the same for both names, so a change to Decrypt changes
// this too.
bool TokRsaX509Mechanism::SignRecover(SessionFrame& theSession, pel::ByteView theInput, Output theOutput) {
    return Decrypt(theSession, theInput, theOutput);
}

bool TokRsaX509Mechanism::VerifyRecover(SessionFrame& theSession, pel::ByteView theSignature, Output theOutput) {
    return Encrypt(theSession, theSignature, theOutput);
}

}  // namespace orb
