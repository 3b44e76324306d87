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

/// A record written elsewhere may name no attribute file, and the first change gives it one. A new value goes into a
/// new data file, and its attributes with it, so that the object keeps its old files until its record names the new.
ObjectFiles TokenStorage::ClaimNewFilesD(ObjectFiles theFiles, bool theIsValueNew) {
    const std::vector<FileId> ids = FindFreeFiles(AreaOf(theFiles), theIsValueNew ? 2 : 1, "GetFreeFileID");
    const ObjectFiles files = theIsValueNew ? ObjectFiles{ids[0], ids[1]} : ObjectFiles{theFiles.data, ids[0]};
    if (theIsValueNew) DeleteFileD(files.data);
    DeleteFileD(files.attributes);
    return files;
}

ObjectFiles TokenStorage::WriteObjectM(ObjectFiles theFiles, std::optional<pel::ByteView> theValue,
                                       const storage::AttributeRecords& theRecords) {
    ulpk::Require(!theFiles.IsEmpty(), CKR_DEVICE_ERROR);
    // The token alone reads a key file, so no value is ever written to one.
    ulpk::Require(!theValue || !kKeyArea.Contains(theFiles.data), CKR_DEVICE_ERROR);
    const OperationGuard guard(*this);
    if (indexCache_.Has(theFiles.data)) {
        if (theValue) WriteDataFileM(theFiles.data, *theValue);
        WriteObjectAttributes(theFiles.attributes, theRecords);
        return theFiles;
    }

    EnsureDevSessionD();
    if (theValue || theFiles.attributes == kNoFile) return ReplaceFilesD(theFiles, theValue, theRecords);
    // Attributes alone are written in place, and put back if the token refuses.
    const qor::SafeBuffer oldAttributes = ReadFileD(theFiles.attributes);
    try {
        WriteAttributeFileD(theFiles.attributes, theRecords);
    } catch (...) {
        ulpk::BestEffort([&] { RestoreAttributesD(theFiles.attributes, oldAttributes); });
        throw;
    }
    return theFiles;
}

/// Whatever fails, the token holds the old object or the new one. Once the record has moved, the old files are
/// litter, which the next claim of their ids clears away if deleting them here fails.
ObjectFiles TokenStorage::ReplaceFilesD(ObjectFiles theFiles, std::optional<pel::ByteView> theValue,
                                        const storage::AttributeRecords& theRecords) {
    const ObjectFiles files = ClaimNewFilesD(theFiles, theValue.has_value());
    const CK_RV result = ulpk::Attempt([&] {
        if (theValue) WriteDataFileM(files.data, *theValue);
        WriteAttributeFileD(files.attributes, theRecords);
        SetIndexedFilesD(theFiles.data, files);
    });
    if (result != CKR_OK) {
        // The record may have moved all the same, when the answers that would tell were lost. Unless the index says
        // that it has not, the new files stay.
        std::optional<bool> isMoved;
        ulpk::Attempt([&] { isMoved = IsIndexedD(files); });
        if (isMoved != true) {
            if (isMoved == false) DiscardFilesD(files, theFiles);
            ulpk::RequireOk(result);
        }
    }
    DiscardFilesD(theFiles, files);
    return files;
}

/// Deletes, as far as the token lets it, the files of theFiles that theKept does not share.
void TokenStorage::DiscardFilesD(ObjectFiles theFiles, ObjectFiles theKept) {
    for (const FileId file : {theFiles.data, theFiles.attributes}) {
        if (file != kNoFile && file != theKept.data && file != theKept.attributes)
            ulpk::Attempt([&] { DeleteFileD(file); });
    }
}

/// An empty old content means that there was no file, since a written one holds at least its header.
void TokenStorage::RestoreAttributesD(FileId theFile, pel::ByteView theAttributes) {
    EnsureDevSessionD();
    if (theAttributes.empty()) {
        DeleteFileD(theFile);
    } else if (!std::ranges::equal(ReadFileD(theFile), theAttributes)) {
        WriteFileD(theFile, 0, theAttributes);
    }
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
