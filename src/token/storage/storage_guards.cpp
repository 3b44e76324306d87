// Beginning and ending transactions and temporary device sessions.
#include "token/storage/storage_guards.h"

#include "framework/best_effort.h"

namespace orb {

TokenStorage::TransactionCounter::TransactionCounter(TokenStorage& theStorage) : storage_(theStorage) {
    // Begun before the depth is raised: if this throws, the destructor does not run, and the depth
    // must still be 0 for the next attempt.
    if (storage_.transactionDepth_ == 0) storage_.Call([&] { return storage_.device_->BeginTransaction(); });
    ++storage_.transactionDepth_;
}

TokenStorage::TransactionCounter::~TransactionCounter() {
    if (--storage_.transactionDepth_ != 0) return;
    ulpk::BestEffort([&] { storage_.Send([&] { return storage_.device_->EndTransaction(); }); });
}

TokenStorage::TransactionGuard::TransactionGuard(TokenStorage& theStorage, const char* theName)
    : storage_(theStorage), name_(theName), operation_(theStorage), transaction_(theStorage) {
    if (storage_.changeDepth_++ == 0) ++storage_.changeCount_;
}

// This body runs before the members are destroyed, so uncommitted files are deleted while the card
// transaction and the lock are still held. Then the transaction ends, and the lock goes last.
TokenStorage::TransactionGuard::~TransactionGuard() {
    if (--storage_.changeDepth_ != 0) return;
    ulpk::BestEffort([&] { storage_.DiscardUncommittedD(); });
    storage_.indexCache_.Clear();
    ++storage_.changeCount_;  // Last, since the values that a rollback restored must count as part of the change.
}

// Ownership is settled on entry, so a nested scope leaves the outer one's session open.
TokenStorage::TemporarySession::TemporarySession(TokenStorage& theStorage)
    : storage_(theStorage), isOwn_(!theStorage.isSessionOpen_) {
    if (isOwn_) storage_.OpenDevSessionD();
}

TokenStorage::TemporarySession::~TemporarySession() {
    if (isOwn_) ulpk::BestEffort([&] { storage_.CloseDevSessionD(); });
}

}  // namespace orb
