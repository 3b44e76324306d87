// Starting, continuing and ending a session's operations.
#include "framework/session/operations.h"

#include <utility>

namespace ulpk {
namespace {

// Keeps a session's one or two running operations in two records and enforces the order of the
// calls on them. StartOperation fills a record, BeginOperation fixes its stage and hands out its
// mechanism, and ReleaseOperation resets and frees it. Two can run together only when one is a
// cipher and the other signs, verifies or digests.
bool IsCipher(OperationKind theKind) {
    return theKind == OperationKind::kEncrypt || theKind == OperationKind::kDecrypt;
}

bool CanAccompanyCipher(OperationKind theKind) {
    return theKind == OperationKind::kSign || theKind == OperationKind::kVerify || theKind == OperationKind::kDigest;
}

}  // namespace

void OperationRecord::Release() {
    // The mechanism may have other holders, so dropping the pointer alone would leave its state in
    // place.
    if (mechanism) mechanism->Reset();
    *this = {};
}

bool Operations::CanStartOperation(OperationKind theKind) const {
    if (first_.IsFree()) return true;
    if (!allowsTwo_ || !second_.IsFree()) return false;
    return (IsCipher(theKind) && CanAccompanyCipher(first_.kind)) ||
           (CanAccompanyCipher(theKind) && IsCipher(first_.kind));
}

void Operations::StartOperation(OperationKind theKind, ObjectUse theKey, MechanismPtr theMechanism) {
    Require(CanStartOperation(theKind), CKR_OPERATION_ACTIVE);
    // With signing in first_, starting encryption moves the signing to second_ and leaves first_
    // empty for the encryption.
    if (!first_.IsFree() && IsCipher(theKind)) second_ = std::exchange(first_, {});
    OperationRecord& record = first_.IsFree() ? first_ : second_;
    record = {theKind, OperationStage::kInitialized, std::move(theKey), std::move(theMechanism)};
}

OperationRecord* Operations::FindRecord(OperationKind theKind) {
    if (first_.kind == theKind) return &first_;
    return second_.kind == theKind ? &second_ : nullptr;
}

TokMechanism& Operations::BeginOperation(OperationKind theKind, OperationStage theStage, bool theFinalNeedsUpdate) {
    OperationRecord* record = FindRecord(theKind);
    if (record == nullptr) throw Exception(second_.IsFree() ? CKR_OPERATION_NOT_INITIALIZED : CKR_OPERATION_ACTIVE);
    if (record->stage == OperationStage::kInitialized) {
        // Thrown before the stage changes, so a final call without an update leaves the operation
        // initialized.
        Require(!theFinalNeedsUpdate, CKR_DATA_LEN_RANGE);
        record->stage = theStage;
    }
    // The stage is fixed by the first data call: after an update, a single-part call on the same
    // operation is refused here.
    Require(record->stage == theStage, CKR_OPERATION_ACTIVE);
    return *record->mechanism;
}

void Operations::ReleaseOperation(OperationKind theKind) {
    OperationRecord* record = FindRecord(theKind);
    if (record == &first_) contextLogin = ContextLogin::kNotNeeded;
    if (record != nullptr) record->Release();
}

}  // namespace ulpk
