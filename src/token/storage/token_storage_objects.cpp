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

/// The record goes first: once it has gone, so has the object, whatever becomes of its files. What is left of them
/// is litter, which the next claim of their ids clears away. A queued record has never reached the index, and the
/// files of an object that a failed call made are its own: they go whatever becomes of its record.
bool TokenStorage::DeleteStorageObject(ObjectFiles theFiles, bool theUpdateRevision, bool theIsUndone) {
    const OperationGuard guard(*this);
    const bool isQueued = indexCache_.Has(theFiles.data);
    indexCache_.Remove(theFiles.data);
    EnsureDevSessionD();
    bool isFound = false;
    const CK_RV removal =
        isQueued ? CKR_OK
                 : ulpk::Attempt([&] { isFound = DeleteFromIndexFile(AreaOf(theFiles).index, theFiles.data); });
    if (!theIsUndone) ulpk::RequireOk(removal);
    if (theUpdateRevision && isFound) indexCache_.SetChanged(true);
    ulpk::Attempt([&] { DeleteFileD(theFiles.data); });
    if (theFiles.attributes != kNoFile) ulpk::Attempt([&] { DeleteFileD(theFiles.attributes); });
    ulpk::RequireOk(removal);
    return isFound;
}

/// The index records are the last part of a change. The revision only tells of it, so a raise that fails fails
/// nothing: the end of the transaction tries it again.
std::optional<TokenStorage::RevisionStep> TokenStorage::FlushIndexCache() {
    const OperationGuard guard(*this);
    if (!indexCache_.Flush([this](const IndexCache::IndexRecord& record) { AddToIndexFile(record); }))
        return std::nullopt;
    std::optional<RevisionStep> step;
    ulpk::Attempt([&] { step = IncrementRevisionD(); });
    return step;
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
