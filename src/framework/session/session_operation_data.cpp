// The data calls of a running operation, and when each of them ends it.
#include "framework/session/session_frame.h"

namespace ulpk {
namespace {

using enum OperationKind;
using enum OperationStage;

// Gives the bare flag of the Step constructor a name in SignFinal and VerifyFinal.
constexpr bool kNeedsUpdate = true;

/// One data call. From its construction on, any refusal ends the operation.
class Step {
public:
    // Members are initialised in the order of their declaration, so guard_ exists only once
    // BeginOperation has returned. The login check in the body runs with guard_ in place, and its
    // refusal therefore ends the operation.
    Step(Operations& theOperations, OperationKind theKind, OperationStage theStage, bool theFinalNeedsUpdate = false)
        : mechanism_(theOperations.BeginOperation(theKind, theStage, theFinalNeedsUpdate)),
          guard_(theOperations, theKind) {
        // Decrypting and signing also work with secret keys, but InitOperation sets kNeeded for
        // private keys alone, so the check lets secret keys through.
        const bool usesPrivateKey = theKind == kDecrypt || theKind == kSign || theKind == kSignRecover;
        Require(!usesPrivateKey || theOperations.contextLogin != ContextLogin::kNeeded, CKR_USER_NOT_LOGGED_IN);
    }

    TokMechanism* operator->() const { return &mechanism_; }

    /// The operation goes on.
    void Stay(bool theOutputFitted = true) {
        // Dismissed before the check, so that CKR_BUFFER_TOO_SMALL leaves the operation running
        // and the host can repeat the call with a larger buffer.
        guard_.Dismiss();
        Require(theOutputFitted, CKR_BUFFER_TOO_SMALL);
    }

    /// The operation ends, unless the host has only learnt the length.
    void End(const Output& theOutput, bool theOutputFitted) {
        // Three outcomes: a length query keeps the operation, a buffer that is too small keeps it
        // and throws, and real output that fitted leaves the guard armed, which ends the operation
        // when the Step goes out of scope.
        if (theOutput.IsLengthQuery() || !theOutputFitted) Stay(theOutputFitted);
    }

private:
    TokMechanism& mechanism_;
    OperationGuard guard_;
};

void CheckInput(pel::ByteView theInput, bool theEmptyAllowed) {
    Require(!theInput.empty() || theEmptyAllowed, CKR_DATA_LEN_RANGE);
}

using DualFunction = bool (TokMechanism::*)(SessionFrame&, TokMechanism&, pel::ByteView, Output);

// One call that feeds two running operations. The function belongs to the cipher's mechanism,
// which gets the other mechanism as an argument and drives both.
struct Dual {
    OperationKind cipher;
    OperationKind other;
    DualFunction function;

    void Run(SessionFrame& theSession, Operations& theOperations, pel::ByteView theInput, Output theOutput) const {
        // Both operations are fetched before any data moves, so a refusal over the second leaves
        // the first without half-processed input.
        TokMechanism& first = theOperations.BeginOperation(cipher, kMultiPart);
        TokMechanism& second = theOperations.BeginOperation(other, kMultiPart);
        Require((first.*function)(theSession, second, theInput, theOutput), CKR_BUFFER_TOO_SMALL);
    }
};

}  // namespace

void SessionFrame::Encrypt(pel::ByteView theInput, Output theOutput) {
    Step step(work_.operations, kEncrypt, kSinglePart);
    // The mechanism runs before End is entered. If it throws, Stay is never reached and the guard
    // ends the operation.
    step.End(theOutput, step->Encrypt(*this, theInput, theOutput));
}

void SessionFrame::EncryptUpdate(pel::ByteView theInput, Output theOutput) {
    Step step(work_.operations, kEncrypt, kMultiPart);
    // An update never ends the operation by succeeding: Stay dismisses the guard in either case
    // and then reports a buffer that was too small.
    step.Stay(step->EncryptUpdate(*this, theInput, theOutput));
}

void SessionFrame::EncryptFinal(Output theOutput) {
    Step step(work_.operations, kEncrypt, kMultiPart);
    step.End(theOutput, step->EncryptFinal(*this, theOutput));
}

void SessionFrame::Decrypt(pel::ByteView theInput, Output theOutput) {
    Step step(work_.operations, kDecrypt, kSinglePart);
    step.End(theOutput, step->Decrypt(*this, theInput, theOutput));
}

void SessionFrame::DecryptUpdate(pel::ByteView theInput, Output theOutput) {
    Step step(work_.operations, kDecrypt, kMultiPart);
    step.Stay(step->DecryptUpdate(*this, theInput, theOutput));
}

void SessionFrame::DecryptFinal(Output theOutput) {
    Step step(work_.operations, kDecrypt, kMultiPart);
    step.End(theOutput, step->DecryptFinal(*this, theOutput));
}

void SessionFrame::Sign(pel::ByteView theInput, Output theOutput) {
    // Here and in Verify, empty input is refused before the step, so the operation survives it.
    CheckInput(theInput, work_.operations.BeginOperation(kSign, kSinglePart).IsEmptySignDataAllowed());
    // The call above served just to ask the mechanism about empty input; the guard starts here.
    Step step(work_.operations, kSign, kSinglePart);
    step.End(theOutput, step->Sign(*this, theInput, theOutput));
}

void SessionFrame::SignUpdate(pel::ByteView theInput) {
    Step step(work_.operations, kSign, kMultiPart);
    // Unlike in Sign, the Step already stands, so a refused empty part ends the operation.
    CheckInput(theInput, step->IsEmptySignDataAllowed());
    step->SignUpdate(*this, theInput);
    step.Stay();
}

void SessionFrame::SignFinal(Output theOutput) {
    // SignFinal and VerifyFinal ask for an earlier update; the final calls for encryption,
    // decryption and digests leave that flag at false.
    Step step(work_.operations, kSign, kMultiPart, kNeedsUpdate);
    step.End(theOutput, step->SignFinal(*this, theOutput));
}

bool SessionFrame::Verify(pel::ByteView theInput, pel::ByteView theSignature) {
    CheckInput(theInput, work_.operations.BeginOperation(kVerify, kSinglePart).IsEmptySignDataAllowed());
    // Stay and End are not const, so this Step cannot keep the operation. It ends whether the
    // signature matches, does not match or makes the mechanism throw.
    const Step step(work_.operations, kVerify, kSinglePart);
    return step->Verify(*this, theInput, theSignature);
}

void SessionFrame::VerifyUpdate(pel::ByteView theInput) {
    Step step(work_.operations, kVerify, kMultiPart);
    CheckInput(theInput, step->IsEmptySignDataAllowed());
    step->VerifyUpdate(*this, theInput);
    // Stay has to come last: an exception from the mechanism must still find the guard armed.
    step.Stay();
}

bool SessionFrame::VerifyFinal(pel::ByteView theSignature) {
    const Step step(work_.operations, kVerify, kMultiPart, kNeedsUpdate);
    return step->VerifyFinal(*this, theSignature);
}

void SessionFrame::SignRecover(pel::ByteView theInput, Output theOutput) {
    Step step(work_.operations, kSignRecover, kSinglePart);
    step.End(theOutput, step->SignRecover(*this, theInput, theOutput));
}

void SessionFrame::VerifyRecover(pel::ByteView theSignature, Output theOutput) {
    Step step(work_.operations, kVerifyRecover, kSinglePart);
    step.End(theOutput, step->VerifyRecover(*this, theSignature, theOutput));
}

void SessionFrame::Digest(pel::ByteView theInput, Output theOutput) {
    Step step(work_.operations, kDigest, kSinglePart);
    // An empty input that the mechanism does not take ends the digest, as the Step is already in
    // place.
    CheckInput(theInput, step->IsEmptyDigestDataAllowed());
    step.End(theOutput, step->Digest(*this, theInput, theOutput));
}

void SessionFrame::DigestUpdate(pel::ByteView theInput) {
    Step step(work_.operations, kDigest, kMultiPart);
    CheckInput(theInput, step->IsEmptyDigestDataAllowed());
    step->DigestUpdate(*this, theInput);
    step.Stay();
}

void SessionFrame::DigestFinal(Output theOutput) {
    Step step(work_.operations, kDigest, kMultiPart);
    step.End(theOutput, step->DigestFinal(*this, theOutput));
}

void SessionFrame::DigestEncryptUpdate(pel::ByteView theInput, Output theOutput) {
    // The order in the braces matters: the cipher's kind comes first, as its mechanism is the one
    // the function is called on.
    Dual{kEncrypt, kDigest, &TokMechanism::DigestEncryptUpdate}.Run(*this, work_.operations, theInput, theOutput);
}

void SessionFrame::DecryptDigestUpdate(pel::ByteView theInput, Output theOutput) {
    Dual{kDecrypt, kDigest, &TokMechanism::DecryptDigestUpdate}.Run(*this, work_.operations, theInput, theOutput);
}

void SessionFrame::SignEncryptUpdate(pel::ByteView theInput, Output theOutput) {
    Dual{kEncrypt, kSign, &TokMechanism::SignEncryptUpdate}.Run(*this, work_.operations, theInput, theOutput);
}

void SessionFrame::DecryptVerifyUpdate(pel::ByteView theInput, Output theOutput) {
    // The bool behind this call tells whether the output fitted, not whether the signature is
    // right; that verdict comes from VerifyFinal.
    Dual{kDecrypt, kVerify, &TokMechanism::DecryptVerifyUpdate}.Run(*this, work_.operations, theInput, theOutput);
}

}  // namespace ulpk
