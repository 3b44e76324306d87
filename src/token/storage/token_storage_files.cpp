// Single files: raw, with their header, and the revision file.
#include "pel2/pel/error_codes.h"
#include "support/system.h"
#include "token/storage/storage_guards.h"

namespace orb {

bool TokenStorage::IsFileExistsD(FileId theFile) {
    bool exists = false;
    Call([&] { return device_->IsFileExists(session_, theFile, exists); }, ReopenLostSession());
    return exists;
}

size_t TokenStorage::GetFileSizeD(FileId theFile) {
    size_t size = 0;
    Call([&] { return device_->GetFileSize(session_, theFile, size); }, ReopenLostSession());
    return size;
}

size_t TokenStorage::GetFileSizeM(FileId theFile) {
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    return kKeyArea.Contains(theFile) ? 0 : GetFileSizeD(theFile);
}

// A command whose answer was lost is judged by what the token holds afterwards.

void TokenStorage::CreateFileD(FileId theFile, size_t theSize) {
    const uint32_t code = Send([&] { return device_->CreateFile(session_, theFile, theSize); }, ReopenLostSession());
    if (code != pel::kErrorFileExists) CheckStatusUnlessDone(code, [&] { return IsFileExistsD(theFile); });
}

void TokenStorage::DeleteFileD(FileId theFile) {
    CheckStatusUnlessDone(Send([&] { return device_->DeleteFile(session_, theFile); }),
                          [&] { return !IsFileExistsD(theFile); });
}

qor::SafeBuffer TokenStorage::ReadFileD(FileId theFile) {
    qor::SafeBuffer file(GetFileSizeD(theFile));
    if (file.empty()) return file;
    size_t length = 0;
    const auto read = [&] {
        length = file.size();
        return device_->ReadFile(session_, theFile, file.data(), &length);
    };
    const uint32_t code = Send(read, ReopenLostSession());
    if (code == pel::kErrorFileNotFound) return {};
    CheckStatus(code);
    file.Resize(length);
    return file;
}

void TokenStorage::WriteFileD(FileId theFile, size_t theOffset, pel::ByteView theBytes) {
    const auto createIfMissing = [&](uint32_t code) {
        if (code != pel::kErrorFileNotFound) return ReopenLostSession()(code);
        CreateFileD(theFile, theOffset + theBytes.size());
        return true;
    };
    CheckStatusUnlessDone(
        Send([&] { return device_->WriteFile(session_, theFile, theOffset, theBytes); }, createIfMissing),
        [&] { return HoldsD(theFile, theOffset, theBytes); });
}

bool TokenStorage::HoldsD(FileId theFile, size_t theOffset, pel::ByteView theBytes) {
    const qor::SafeBuffer file = ReadFileD(theFile);
    return file.size() >= theOffset + theBytes.size() &&
           std::ranges::equal(theBytes, pel::ByteView(file).subspan(theOffset, theBytes.size()));
}

void TokenStorage::WriteEmptyFileHeaderD(FileId theFile) {
    WriteFileD(theFile, 0, storage::MakeHeader(0));
}

std::optional<qor::SafeBuffer> TokenStorage::ReadContentD(FileId theFile, const char* theKindOfFile,
                                                          const char* theOperation) {
    const qor::SafeBuffer file = ReadFileD(theFile);
    if (file.empty()) return std::nullopt;
    try {
        return qor::SafeBuffer(storage::ParseFile(file, theKindOfFile, theOperation));
    } catch (const storage::BadHeaderException&) {
        isDamaged_ = true;
        throw;
    }
}

qor::SafeBuffer TokenStorage::ReadDataFileM(FileId theFile) {
    const OperationGuard guard(*this);
    const TransactionCounter wholeFile(*this);
    EnsureDevSessionD();
    return ReadContentD(theFile, "data", "ReadDataFileM").value_or(qor::SafeBuffer());
}

/// A file never shrinks, so it is made anew: no tail of the old value stays behind.
void TokenStorage::WriteDataFileM(FileId theFile, pel::ByteView theValue) {
    const qor::SafeBuffer file = storage::MakeFile(theValue);
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    if (GetFileSizeD(theFile) != 0) DeleteFileD(theFile);
    CreateFileD(theFile, file.size());
    WriteFileD(theFile, 0, file);
    indexCache_.SetChanged(true);
}

storage::AttributeRecords TokenStorage::ReadAttributeFileD(FileId theFile) {
    const std::optional<qor::SafeBuffer> content = ReadContentD(theFile, "attr", "ReadAttributeFileD");
    return content ? storage::ParseAttributes(*content) : storage::AttributeRecords();
}

storage::AttributeRecords TokenStorage::ReadObjectAttributes(FileId theFile) {
    if (theFile == kNoFile) return {};
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    return ReadAttributeFileD(theFile);
}

/// Overwrites in place; what lies past the new content is outside the header's size.
void TokenStorage::WriteAttributeFileD(FileId theFile, const storage::AttributeRecords& theRecords) {
    const qor::SafeBuffer file = storage::MakeFile(storage::EncodeAttributes(theRecords));
    if (!IsFileExistsD(theFile)) CreateFileD(theFile, file.size());
    WriteFileD(theFile, 0, file);
    indexCache_.SetChanged(true);
}

void TokenStorage::WriteObjectAttributes(FileId theFile, const storage::AttributeRecords& theRecords) {
    ulpk::Require(theFile != kNoFile, CKR_DEVICE_ERROR);
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    WriteAttributeFileD(theFile, theRecords);
}

uint32_t TokenStorage::ReadRevisionD() {
    const TemporarySession session(*this);
    const qor::SafeBuffer file = ReadFileD(kRevisionFile);
    const std::optional<uint32_t> revision = file.empty() ? 0 : storage::ParseNumber(file);
    if (!revision) throw ulpk::Exception(CKR_FUNCTION_FAILED, "revision - wrong size");
    revision_ = *revision;
    revisionTime_.Stamp();
    return revision_;
}

uint32_t TokenStorage::GetRevisionD() {
    return revision_ != 0 && revisionTime_.IsFresh() ? revision_ : ReadRevisionD();
}

bool TokenStorage::IsTokenDataChangedM() {
    const OperationGuard guard(*this);
    const uint32_t kept = revision_;
    return GetRevisionD() != kept;
}

void TokenStorage::WriteRevisionD(uint32_t theRevision) {
    EnsureDevSessionD();
    WriteFileD(kRevisionFile, 0, storage::EncodeNumber(theRevision));
    revision_ = theRevision;
    revisionTime_.Stamp();
}

/// The first revision is random, so that a re-initialised token does not repeat one that a process still remembers.
TokenStorage::RevisionStep TokenStorage::IncrementRevisionD() {
    const uint32_t before = ReadRevisionD();
    uint32_t after = before + 1;
    if (before == 0) qor::GenerateSystemRandom(&after, sizeof after);
    WriteRevisionD(after);
    indexCache_.SetChanged(false);
    return {before, after};
}

}  // namespace orb
