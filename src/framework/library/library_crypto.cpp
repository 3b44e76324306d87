// The cryptographic calls. Most have one of four shapes.
#include "framework/library/library.h"
#include "framework/library/session_call.h"

namespace ulpk {

CK_RV Library::InitOperation(InitBody theBody, CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism,
                             CK_OBJECT_HANDLE theKey) const {
    RequireArguments(theMechanism);
    Require(theKey != CK_INVALID_HANDLE, CKR_KEY_HANDLE_INVALID);
    const SessionCall call(*this, theSession);
    call.RetryDeferredDestructions();
    (call.GetSession().*theBody)(MechanismArg(*theMechanism), call.FindKey(theKey));
    return CKR_OK;
}

CK_RV Library::Transform(TransformBody theBody, CK_RV theRefusalOfEmptyInput, CK_SESSION_HANDLE theSession,
                         CK_BYTE_PTR theInput, CK_ULONG theInputLength, CK_BYTE_PTR theOutput,
                         CK_ULONG_PTR theOutputLength) const {
    RequireArguments(theInput);
    Require(theInputLength != 0, theRefusalOfEmptyInput);
    RequireArguments(theOutputLength);
    (SessionCall(*this, theSession).GetSession().*theBody)({theInput, theInputLength},
                                                           Output(theOutput, *theOutputLength));
    return CKR_OK;
}

CK_RV Library::Update(UpdateBody theBody, CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput,
                      CK_ULONG theInputLength) const {
    RequireArguments(theInput);
    (SessionCall(*this, theSession).GetSession().*theBody)({theInput, theInputLength});
    return CKR_OK;
}

CK_RV Library::Finish(FinalBody theBody, CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput,
                      CK_ULONG_PTR theOutputLength) const {
    RequireArguments(theOutputLength);
    (SessionCall(*this, theSession).GetSession().*theBody)(Output(theOutput, *theOutputLength));
    return CKR_OK;
}

CK_RV Library::EncryptInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey) {
    return InitOperation(&SessionFrame::EncryptInit, theSession, theMechanism, theKey);
}

CK_RV Library::Encrypt(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                       CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Transform(&SessionFrame::Encrypt, CKR_DATA_LEN_RANGE, theSession, theInput, theInputLength, theOutput,
                     theOutputLength);
}

CK_RV Library::EncryptUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                             CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Transform(&SessionFrame::EncryptUpdate, CKR_DATA_LEN_RANGE, theSession, theInput, theInputLength, theOutput,
                     theOutputLength);
}

CK_RV Library::EncryptFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Finish(&SessionFrame::EncryptFinal, theSession, theOutput, theOutputLength);
}

CK_RV Library::DecryptInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey) {
    return InitOperation(&SessionFrame::DecryptInit, theSession, theMechanism, theKey);
}

CK_RV Library::Decrypt(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                       CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Transform(&SessionFrame::Decrypt, CKR_ENCRYPTED_DATA_LEN_RANGE, theSession, theInput, theInputLength,
                     theOutput, theOutputLength);
}

CK_RV Library::DecryptUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                             CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Transform(&SessionFrame::DecryptUpdate, CKR_ENCRYPTED_DATA_LEN_RANGE, theSession, theInput, theInputLength,
                     theOutput, theOutputLength);
}

CK_RV Library::DecryptFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Finish(&SessionFrame::DecryptFinal, theSession, theOutput, theOutputLength);
}

CK_RV Library::SignInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey) {
    return InitOperation(&SessionFrame::SignInit, theSession, theMechanism, theKey);
}

CK_RV Library::Sign(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength, CK_BYTE_PTR theOutput,
                    CK_ULONG_PTR theOutputLength) {
    RequireArguments(theInput, theOutputLength);
    const SessionCall call(*this, theSession);
    call.RetryDeferredDestructions();
    call->Sign({theInput, theInputLength}, Output(theOutput, *theOutputLength));
    call.RetryDeferredDestructions();
    return CKR_OK;
}

CK_RV Library::SignUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength) {
    return Update(&SessionFrame::SignUpdate, theSession, theInput, theInputLength);
}

CK_RV Library::SignFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Finish(&SessionFrame::SignFinal, theSession, theOutput, theOutputLength);
}

CK_RV Library::VerifyInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey) {
    return InitOperation(&SessionFrame::VerifyInit, theSession, theMechanism, theKey);
}

CK_RV Library::Verify(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                      CK_BYTE_PTR theSignature, CK_ULONG theSignatureLength) {
    RequireArguments(theInput, theSignature, theSignatureLength);
    const bool holds =
        SessionCall(*this, theSession)->Verify({theInput, theInputLength}, {theSignature, theSignatureLength});
    return holds ? CKR_OK : CKR_SIGNATURE_INVALID;
}

CK_RV Library::VerifyUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength) {
    return Update(&SessionFrame::VerifyUpdate, theSession, theInput, theInputLength);
}

CK_RV Library::VerifyFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theSignature, CK_ULONG theSignatureLength) {
    RequireArguments(theSignatureLength, theSignature);
    const bool holds = SessionCall(*this, theSession)->VerifyFinal({theSignature, theSignatureLength});
    return holds ? CKR_OK : CKR_SIGNATURE_INVALID;
}

CK_RV Library::SignRecoverInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey) {
    return InitOperation(&SessionFrame::SignRecoverInit, theSession, theMechanism, theKey);
}

CK_RV Library::SignRecover(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                           CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Transform(&SessionFrame::SignRecover, CKR_DATA_LEN_RANGE, theSession, theInput, theInputLength, theOutput,
                     theOutputLength);
}

CK_RV Library::VerifyRecoverInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey) {
    return InitOperation(&SessionFrame::VerifyRecoverInit, theSession, theMechanism, theKey);
}

CK_RV Library::VerifyRecover(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theSignature, CK_ULONG theSignatureLength,
                             CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    RequireArguments(theSignature, theSignatureLength);
    if (theOutputLength == nullptr) return CKR_DATA_LEN_RANGE;
    SessionCall(*this, theSession)
        ->VerifyRecover({theSignature, theSignatureLength}, Output(theOutput, *theOutputLength));
    return CKR_OK;
}

CK_RV Library::DigestInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism) {
    RequireArguments(theMechanism);
    SessionCall(*this, theSession)->DigestInit(MechanismArg(*theMechanism));
    return CKR_OK;
}

CK_RV Library::Digest(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                      CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    RequireArguments(theInput != nullptr || theInputLength == 0, theOutputLength);
    SessionCall(*this, theSession)->Digest({theInput, theInputLength}, Output(theOutput, *theOutputLength));
    return CKR_OK;
}

CK_RV Library::DigestUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength) {
    return Update(&SessionFrame::DigestUpdate, theSession, theInput, theInputLength);
}

CK_RV Library::DigestFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Finish(&SessionFrame::DigestFinal, theSession, theOutput, theOutputLength);
}

CK_RV Library::DigestEncryptUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                                   CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Transform(&SessionFrame::DigestEncryptUpdate, CKR_DATA_LEN_RANGE, theSession, theInput, theInputLength,
                     theOutput, theOutputLength);
}

CK_RV Library::DecryptDigestUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                                   CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Transform(&SessionFrame::DecryptDigestUpdate, CKR_ENCRYPTED_DATA_LEN_RANGE, theSession, theInput,
                     theInputLength, theOutput, theOutputLength);
}

CK_RV Library::SignEncryptUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                                 CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Transform(&SessionFrame::SignEncryptUpdate, CKR_DATA_LEN_RANGE, theSession, theInput, theInputLength,
                     theOutput, theOutputLength);
}

CK_RV Library::DecryptVerifyUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                                   CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    return Transform(&SessionFrame::DecryptVerifyUpdate, CKR_ENCRYPTED_DATA_LEN_RANGE, theSession, theInput,
                     theInputLength, theOutput, theOutputLength);
}

}  // namespace ulpk
