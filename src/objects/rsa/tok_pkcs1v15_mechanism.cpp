// The operations of RSA with PKCS#1 v1.5. Each asks for room for a whole block, even where less comes out.
#include "objects/rsa/tok_pkcs1v15_mechanism.h"

#include "objects/rsa/pkcs1.h"

namespace orb {

using ulpk::Output;
using ulpk::SessionFrame;

bool TokRsaPkcs1v15Mechanism::Encrypt(SessionFrame& theSession, pel::ByteView theInput, Output theOutput) {
    const RsaPublicFunction rsa = GetPublicFunction();
    const size_t size = rsa.GetBlockSize();
    // First, so that a length query already refuses what the real call would.
    const qor::SafeBuffer block = FormatPkcs1v15Block(theSession, Pkcs1BlockType::kEncryption, theInput, size);
    RequireRsaParamSet(rsa.GetBits(), CKR_GENERAL_ERROR);
    return theOutput.Deliver(size, [&] { return rsa.Encrypt(block); });
}

bool TokRsaPkcs1v15Mechanism::Decrypt(SessionFrame&, pel::ByteView theInput, Output theOutput) {
    const RsaPrivateFunction rsa = GetPrivateFunction();
    const size_t size = rsa.GetBlockSize();
    return theOutput.Deliver(size, [&] { return ParsePkcs1v15Block(rsa.Decrypt(theInput), size); });
}

bool TokRsaPkcs1v15Mechanism::Sign(SessionFrame& theSession, pel::ByteView theInput, Output theOutput) {
    const RsaPrivateFunction rsa = GetPrivateFunction();
    const size_t size = rsa.GetBlockSize();
    return theOutput.Deliver(
        size, [&] { return rsa.Sign(FormatPkcs1v15Block(theSession, Pkcs1BlockType::kSignature, theInput, size)); });
}

bool TokRsaPkcs1v15Mechanism::Verify(SessionFrame& theSession, pel::ByteView theInput, pel::ByteView theSignature) {
    const RsaPublicFunction rsa = GetPublicFunction();
    rsa.RequireParamSet();
    return rsa.Verify(FormatPkcs1v15Block(theSession, Pkcs1BlockType::kSignature, theInput, rsa.GetBlockSize()),
                      theSignature);
}

bool TokRsaPkcs1v15Mechanism::SignRecover(SessionFrame& theSession, pel::ByteView theInput, Output theOutput) {
    return Sign(theSession, theInput, theOutput);
}

bool TokRsaPkcs1v15Mechanism::VerifyRecover(SessionFrame&, pel::ByteView theSignature, Output theOutput) {
    const RsaPublicFunction rsa = GetPublicFunction();
    const size_t size = rsa.GetBlockSize();
    rsa.RequireParamSet();
    return theOutput.Deliver(size, [&] { return ParsePkcs1v15Signature(rsa.Encrypt(theSignature), size); });
}

}  // namespace orb
