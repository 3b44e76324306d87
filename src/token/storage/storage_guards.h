// The scopes inside which the storage works.
#pragma once

#include "token/storage/token_storage.h"

namespace orb {

/// Holds the storage's lock, and marks it busy so that presence checks need not wait for it.
class TokenStorage::OperationGuard {
public:
    explicit OperationGuard(TokenStorage& theStorage)
        : storage_(theStorage), lock_(*theStorage.mutex_), wasBusy_(theStorage.isBusy_.exchange(true)) {}
    ~OperationGuard() { storage_.isBusy_ = wasBusy_; }

private:
    TokenStorage& storage_;
    qor::Guard lock_;
    bool wasBusy_;
};

/// Keeps other processes off the card. Inside an OperationGuard; only the outermost one reaches the service.
class TokenStorage::TransactionCounter {
public:
    explicit TransactionCounter(TokenStorage& theStorage);
    TransactionCounter(const TransactionCounter&) = delete;
    TransactionCounter& operator=(const TransactionCounter&) = delete;
    ~TransactionCounter();

private:
    TokenStorage& storage_;
};

/// One change of the token, alone in this process and among all others. Files that were allocated inside it but
/// never committed are deleted at its end.
class TokenStorage::TransactionGuard {
public:
    /// The name is for whoever sits in a debugger.
    TransactionGuard(TokenStorage& theStorage, const char* theName);
    ~TransactionGuard();

private:
    TokenStorage& storage_;
    [[maybe_unused]] const char* name_;
    OperationGuard operation_;
    TransactionCounter transaction_;
};

/// A device session for one scope, unless one is open already.
class TokenStorage::TemporarySession {
public:
    explicit TemporarySession(TokenStorage& theStorage);
    TemporarySession(const TemporarySession&) = delete;
    TemporarySession& operator=(const TemporarySession&) = delete;
    ~TemporarySession();

private:
    TokenStorage& storage_;
    bool isOwn_;
};

}  // namespace orb
