// Allocating, writing, committing and giving back the files of an object.
#include "framework/best_effort.h"
#include "token/storage/storage_guards.h"

namespace orb {

ObjectFiles TokenStorage::AllocObjectFileIDs(StoredKind theKind, EVisibility theVisibility) {
    const OperationGuard guard(*this);
    return ClaimFiles({theVisibility, theKind, GetFreeFileAttrID(theVisibility)});
}

ObjectFiles TokenStorage::AllocKeyPairFileIDs(StoredKind theKind) {
    const OperationGuard guard(*this);
    return ClaimFiles({EV_PrivateObject, theKind, {GetFreeFileID(EV_KeyPairObject), GetFreeFileID(EV_PrivateObject)}});
}

/// An interrupted call may have left files under these ids, which the new object must not inherit.
ObjectFiles TokenStorage::ClaimFiles(const IndexCache::IndexRecord& theRecord) {
    DeleteFileD(theRecord.files.data);
    DeleteFileD(theRecord.files.attributes);
    indexCache_.Add(theRecord);
    return theRecord.files;
}

/// A record written elsewhere may name no attribute file, and the first change gives it one.
ObjectFiles TokenStorage::ClaimAttributeFileD(ObjectFiles theFiles) {
    theFiles.attributes = FindFreeFiles(AreaOf(theFiles), 1, "GetFreeFileID").front();
    DeleteFileD(theFiles.attributes);
    return theFiles;
}

ObjectFiles TokenStorage::WriteObjectM(ObjectFiles theFiles, std::optional<pel::ByteView> theValue,
                                       const storage::AttributeRecords& theRecords) {
    ulpk::Require(!theFiles.IsEmpty(), CKR_DEVICE_ERROR);
    const OperationGuard guard(*this);
    const auto write = [&](ObjectFiles files) {
        if (theValue) WriteDataFileM(files.data, *theValue);
        WriteObjectAttributes(files.attributes, theRecords);
    };
    if (indexCache_.Has(theFiles.data)) {
        write(theFiles);
        return theFiles;
    }

    EnsureDevSessionD();
    const bool needsAttributeFile = theFiles.attributes == kNoFile;
    const ObjectFiles files = needsAttributeFile ? ClaimAttributeFileD(theFiles) : theFiles;
    const auto oldData = theValue ? std::optional(ReadFileD(files.data)) : std::nullopt;
    const qor::SafeBuffer oldAttributes = needsAttributeFile ? qor::SafeBuffer() : ReadFileD(files.attributes);
    try {
        write(files);
        if (needsAttributeFile) SetIndexedAttributeFileD(files);
    } catch (...) {
        ulpk::BestEffort([&] { RestoreFilesD(files, oldData, oldAttributes); });
        throw;
    }
    return files;
}

/// Touches only what has changed, and never needs more memory than the old contents took. An empty old content means
/// that there was no file, since a written one holds at least its header: the file goes again, even if it is empty.
void TokenStorage::RestoreFilesD(ObjectFiles theFiles, const std::optional<qor::SafeBuffer>& theData,
                                 pel::ByteView theAttributes) {
    EnsureDevSessionD();
    const bool isDataChanged = theData && (theData->empty() || ReadFileD(theFiles.data) != *theData);
    if (isDataChanged) DeleteFileD(theFiles.data);

    const qor::SafeBuffer attributes = ReadFileD(theFiles.attributes);
    if (theAttributes.empty()) {
        DeleteFileD(theFiles.attributes);
    } else if (!std::ranges::equal(attributes, theAttributes)) {
        // The attribute file may have grown into the memory that the old value needs.
        if (isDataChanged && attributes.size() > theAttributes.size()) DeleteFileD(theFiles.attributes);
        WriteFileD(theFiles.attributes, 0, theAttributes);
    }
    if (isDataChanged && !theData->empty()) WriteFileD(theFiles.data, 0, *theData);
}

/// Tries every step, whatever became of the one before, so that as little as possible stays behind.
bool TokenStorage::DeleteStorageObject(ObjectFiles theFiles, bool theUpdateRevision) {
    const OperationGuard guard(*this);
    indexCache_.Remove(theFiles.data);
    EnsureDevSessionD();

    CK_RV lastFailure = CKR_OK;
    const auto attempt = [&](auto step) {
        if (const CK_RV result = ulpk::Attempt(step); result != CKR_OK) lastFailure = result;
    };
    bool isFound = false;
    attempt([&] { DeleteFileD(theFiles.data); });
    if (theFiles.attributes != kNoFile) attempt([&] { DeleteFileD(theFiles.attributes); });
    attempt([&] { isFound = DeleteFromIndexFile(AreaOf(theFiles).index, theFiles.data); });

    if (theUpdateRevision && (isFound || lastFailure != CKR_OK)) indexCache_.SetChanged(true);
    ulpk::Require(lastFailure == CKR_OK, lastFailure, "TokenStorage::DeleteStorageObject error");
    return isFound;
}

std::optional<TokenStorage::RevisionStep> TokenStorage::FlushIndexCache() {
    const OperationGuard guard(*this);
    if (!indexCache_.Flush([this](const IndexCache::IndexRecord& record) { AddToIndexFile(record); }))
        return std::nullopt;
    return IncrementRevisionD();
}

/// After a failed call: its new files go, and other processes hear of whatever it did change.
void TokenStorage::DiscardUncommittedD() {
    for (const IndexCache::IndexRecord& record : indexCache_.GetQueue()) {
        ulpk::Attempt([&] { DeleteFileD(record.files.data); });
        ulpk::Attempt([&] { DeleteFileD(record.files.attributes); });
    }
    if (indexCache_.IsChanged()) IncrementRevisionD();
}

}  // namespace orb
