// The cryptographic operations that a session has running, and the rules on which call may follow which.
#pragma once

#include "framework/mechanism/tok_mechanism.h"

namespace ulpk {

enum class OperationKind { kNone, kEncrypt, kDecrypt, kSign, kVerify, kDigest, kSignRecover, kVerifyRecover };

enum class OperationStage { kInitialized, kSinglePart, kMultiPart };

/// For a key with CKA_ALWAYS_AUTHENTICATE, each operation needs a login of its own.
enum class ContextLogin { kNotNeeded, kNeeded, kDone };

struct OperationRecord {
    OperationKind kind = OperationKind::kNone;
    OperationStage stage = OperationStage::kInitialized;
    ObjectUse key;
    MechanismPtr mechanism;

    bool IsFree() const { return kind == OperationKind::kNone; }
    void Release();
};

/// One operation, or two where the token allows it. Of two, the cipher is always the first.
class Operations {
public:
    explicit Operations(bool theAllowsTwo) : allowsTwo_(theAllowsTwo) {}

    bool IsAnyActive() const { return !first_.IsFree() || !second_.IsFree(); }
    /// How many of the operations hold the object: 0, 1 or 2.
    uint32_t CountUsesOf(const TokStorageObject& theObject) const {
        return static_cast<uint32_t>(first_.key.Holds(theObject)) + static_cast<uint32_t>(second_.key.Holds(theObject));
    }
    bool CanStartOperation(OperationKind theKind) const;
    void StartOperation(OperationKind theKind, ObjectUse theKey, MechanismPtr theMechanism);
    /// The first step of every data call. A refusal leaves the operation as it was.
    TokMechanism& BeginOperation(OperationKind theKind, OperationStage theStage, bool theFinalNeedsUpdate = false);
    void ReleaseOperation(OperationKind theKind);

    ContextLogin contextLogin = ContextLogin::kNotNeeded;

private:
    OperationRecord* FindRecord(OperationKind theKind);

    bool allowsTwo_;
    OperationRecord first_;
    OperationRecord second_;
};

/// Ends an operation when its scope is left, by a return or by an exception, unless it is dismissed.
class OperationGuard {
public:
    OperationGuard(Operations& theOperations, OperationKind theKind) : operations_(theOperations), kind_(theKind) {}
    OperationGuard(const OperationGuard&) = delete;
    OperationGuard& operator=(const OperationGuard&) = delete;
    ~OperationGuard() {
        if (isActive_) operations_.ReleaseOperation(kind_);
    }

    void Dismiss() { isActive_ = false; }

private:
    Operations& operations_;
    OperationKind kind_;
    bool isActive_ = true;
};

}  // namespace ulpk
