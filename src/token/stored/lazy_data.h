// An object's one large value, which is read from its data file only when it is first needed.
#pragma once

#include "support/safe_buffer.h"
#include "token/storage/file_ids.h"

namespace orb {

class Token;

/// A plain value without a lock; TokenStoredObject guards it.
class LazyData {
public:
    void SetFileId(FileId theFile);

    /// Get would have to ask the token.
    bool NeedsLoad() const { return state_ == State::kUnread && file_ != kNoFile; }
    const qor::SafeBuffer& Get(Token* theToken);
    void Load(Token* theToken);
    /// The value without loading it.
    const qor::SafeBuffer* ValuePtr() const { return &value_; }

    /// A new value, which the next save writes.
    void Set(pel::ByteView theValue);
    bool IsSet() const { return state_ == State::kSet; }
    void MarkWritten(FileId theFile);

    void Assign(pel::ByteView theValue) { value_ = theValue; }
    /// Becomes what a fresh reading of the object has: its file, and its value if that was read too.
    void CopyFrom(const LazyData& theOther) { *this = theOther; }
    void Clear();

private:
    enum class State { kUnread, kLoaded, kSet };

    FileId file_ = kNoFile;
    State state_ = State::kUnread;
    qor::SafeBuffer value_;
};

}  // namespace orb
