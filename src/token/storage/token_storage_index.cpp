// The two index files, which list the objects and so say which file ids are free.
#include <set>

#include "framework/best_effort.h"
#include "token/storage/storage_guards.h"

namespace orb {
namespace {

using storage::IndexFileRecord;

size_t OffsetOfRecord(size_t thePosition) {
    return storage::kHeaderSize + thePosition * IndexFileRecord::kSize;
}

/// The position of the object's record, or the number of records if there is none.
size_t FindRecord(const std::vector<IndexFileRecord>& theRecords, FileId theDataFile) {
    const auto isWanted = [&](const IndexFileRecord& record) {
        return !record.IsFree() && record.dataFile == theDataFile;
    };
    return std::ranges::find_if(theRecords, isWanted) - theRecords.begin();
}

}  // namespace

std::vector<IndexFileRecord> TokenStorage::GetObjectsListInt(FileId theIndex, StoredKind theKind,
                                                             const char* theOperation) {
    auto records = storage::ParseIndex(ReadContentD(theIndex, "index", theOperation).value_or(qor::SafeBuffer()));
    std::erase_if(records, [&](const IndexFileRecord& record) {
        return record.IsFree() || (theKind != StoredKind::kNone && record.kind != theKind);
    });
    return records;
}

std::vector<IndexFileRecord> TokenStorage::ListObjectsM(EVisibility theVisibility, StoredKind theKind) {
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    return GetObjectsListInt(storage::GetArea(theVisibility).index, theKind, "GetObjectsListInt");
}

/// The lowest ids that neither the index nor the queue names.
std::vector<FileId> TokenStorage::FindFreeFiles(const FileArea& theArea, size_t theCount, const char* theOperation) {
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    std::set<uint16_t> used;
    for (const IndexFileRecord& record : GetObjectsListInt(theArea.index, StoredKind::kNone, theOperation)) {
        used.insert({record.dataFile, record.attributeFile});
    }
    for (const IndexCache::IndexRecord& record : indexCache_.GetQueue())
        used.insert({record.files.data, record.files.attributes});

    std::vector<FileId> ids;
    for (FileId id = theArea.first; id <= theArea.last && ids.size() < theCount; ++id) {
        if (!used.contains(id)) ids.push_back(id);
    }
    ulpk::Require(ids.size() == theCount, CKR_DEVICE_MEMORY, "No free files available");
    return ids;
}

FileId TokenStorage::GetFreeFileID(EVisibility theVisibility) {
    return FindFreeFiles(storage::GetArea(theVisibility), 1, "GetFreeFileID").front();
}

ObjectFiles TokenStorage::GetFreeFileAttrID(EVisibility theVisibility) {
    ulpk::Require(theVisibility != EV_KeyPairObject, CKR_GENERAL_ERROR, "Unsupported EVisibility EV_KeyPairObject");
    const std::vector<FileId> ids = FindFreeFiles(storage::GetArea(theVisibility), 2, "GetFreeFileAttrID");
    return {ids[0], ids[1]};
}

/// All records, the free ones too. An index that does not exist yet is given its header.
std::vector<IndexFileRecord> TokenStorage::OpenIndexForChange(FileId theIndex, const char* theOperation) {
    if (const auto content = ReadContentD(theIndex, "index", theOperation)) return storage::ParseIndex(*content);
    CreateFileD(theIndex, storage::kHeaderSize);
    WriteEmptyFileHeaderD(theIndex);
    return {};
}

void TokenStorage::AddToIndexFile(const IndexCache::IndexRecord& theRecord) {
    const FileArea& area = theRecord.visibility == EV_PrivateObject ? kPrivateArea : kPublicArea;
    AddToIndexFileByID(area.index, {theRecord.kind, theRecord.files.data, theRecord.files.attributes});
}

/// The record is written before the header that takes it in, so the index is whole after every command.
void TokenStorage::AddToIndexFileByID(FileId theIndex, const IndexFileRecord& theRecord) {
    const std::vector<IndexFileRecord> records = OpenIndexForChange(theIndex, "AddToIndexFileByID");
    const size_t position = std::ranges::find_if(records, &IndexFileRecord::IsFree) - records.begin();
    const auto header = storage::MakeHeader((position + 1) * IndexFileRecord::kSize);
    WriteFileD(theIndex, OffsetOfRecord(position), theRecord.Encode());
    if (position == records.size()) WriteFileD(theIndex, 0, header);
}

bool TokenStorage::DeleteFromIndexFile(FileId theIndex, FileId theDataFile) {
    const std::vector<IndexFileRecord> records = OpenIndexForChange(theIndex, "DeleteFromIndexFile");
    const size_t position = FindRecord(records, theDataFile);
    if (position == records.size()) return false;
    // A free record is no object, so the header only tidies up: an index that ends in a free record is sound.
    WriteFileD(theIndex, OffsetOfRecord(position), IndexFileRecord().Encode());
    if (position + 1 == records.size())
        ulpk::Attempt([&] { WriteFileD(theIndex, 0, storage::MakeHeader(position * IndexFileRecord::kSize)); });
    return true;
}

/// Other processes hear of it by the revision, and find the object under its new files.
void TokenStorage::SetIndexedAttributeFileD(ObjectFiles theFiles) {
    const FileId index = AreaOf(theFiles).index;
    const std::vector<IndexFileRecord> records = OpenIndexForChange(index, "SetIndexedAttributeFileD");
    const size_t position = FindRecord(records, theFiles.data);
    ulpk::Require(position != records.size(), CKR_OBJECT_HANDLE_INVALID);
    IndexFileRecord record = records[position];
    record.attributeFile = theFiles.attributes;
    WriteFileD(index, OffsetOfRecord(position), record.Encode());
    indexCache_.SetChanged(true);
}

}  // namespace orb
