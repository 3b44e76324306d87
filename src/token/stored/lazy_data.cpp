// The three states of a lazy value.
#include "token/stored/lazy_data.h"

#include "token/token.h"

namespace orb {

// Moves a lazy value between unread, loaded and set: Get reads the data file on first need, Set
// holds a value for the next save, and a new file id makes a loaded value unread again but leaves
// a set one alone.
void LazyData::SetFileId(FileId theFile) {
    file_ = theFile;
    if (state_ == State::kLoaded) state_ = State::kUnread;
}

const qor::SafeBuffer& LazyData::Get(Token* theToken) {
    if (NeedsLoad()) Load(theToken);
    return value_;
}

void LazyData::Load(Token* theToken) {
    if (theToken == nullptr) throw ulpk::Exception(CKR_FUNCTION_FAILED, "LazyData not initialized");
    value_ = theToken->GetStorage().ReadDataFileM(file_);
    state_ = State::kLoaded;
}

void LazyData::Set(pel::ByteView theValue) {
    Assign(theValue);
    state_ = State::kSet;
}

void LazyData::MarkWritten(FileId theFile) {
    file_ = theFile;
    if (IsSet()) state_ = State::kLoaded;
}

void LazyData::Clear() {
    state_ = State::kUnread;
    value_.Free();
}

}  // namespace orb
