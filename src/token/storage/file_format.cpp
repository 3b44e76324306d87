// Building and parsing the token's files.
#include "token/storage/file_format.h"

#include <algorithm>

#include "support/byte_order.h"
#include "support/conversions.h"

namespace orb::storage {
namespace {

using std::to_string;

constexpr auto kOrder = qor::ByteOrder::kLittleEndian;
// ParseFile accepts this number only, so raising it would make files already on a token fail with
// BadHeaderException.
constexpr uint16_t kFileVersion = 2;
constexpr size_t kWordSize = sizeof(uint16_t);
/// An attribute's code and length.
constexpr size_t kAttributeHeadSize = 2 * kWordSize;

// Lays the words out one after another, two bytes each. The comma fold runs from left to right, so
// the order of the arguments is the order in the file.
template <class... Words>
std::array<uint8_t, sizeof...(Words) * kWordSize> EncodeWords(Words... theWords) {
    std::array<uint8_t, sizeof...(Words) * kWordSize> bytes{};
    size_t index = 0;
    (qor::PutUInt16InOrder(kOrder, theWords, &bytes[kWordSize * index++]), ...);
    return bytes;
}

// The index counts words, not bytes, and nothing is checked here: callers first make sure that the
// bytes are there.
uint16_t WordAt(pel::ByteView theBytes, size_t theIndex) {
    return qor::GetUInt16InOrder(kOrder, &theBytes[theIndex * kWordSize]);
}

[[noreturn]] void ThrowDamaged(const std::string& theMessage) {
    throw ulpk::Exception(CKR_DEVICE_ERROR, theMessage);
}

}  // namespace

// The limit is 65531 bytes, which with the 4 of the header makes 65535, the largest offset that 16
// bits hold.
void CheckContentSize(size_t theSize) {
    ulpk::Require(theSize <= kMaxContentSize, CKR_DEVICE_MEMORY);
}

// The size check comes first because the cast would silently drop high bits. A content of 300
// bytes gives 02 00 2C 01.
std::array<uint8_t, kHeaderSize> MakeHeader(size_t theContentSize) {
    CheckContentSize(theContentSize);
    return EncodeWords(kFileVersion, static_cast<uint16_t>(theContentSize));
}

qor::SafeBuffer MakeFile(pel::ByteView theContent) {
    const auto header = MakeHeader(theContent.size());
    qor::SafeBuffer file(header.size() + theContent.size());
    std::ranges::copy(theContent, std::ranges::copy(header, file.begin()).out);
    return file;
}

// A wrong header throws BadHeaderException, while a size that the file cannot hold throws the
// plain Exception, so a caller can tell them apart by type although both carry CKR_DEVICE_ERROR.
// The result points into theFile and must not outlive its bytes.
pel::ByteView ParseFile(pel::ByteView theFile, const char* theKindOfFile, const char* theOperation) {
    const std::string wrong = std::string("Wrong ") + theKindOfFile;
    if (theFile.size() < kHeaderSize) throw BadHeaderException(wrong + " file header read");
    const uint16_t version = WordAt(theFile, 0);
    const size_t size = WordAt(theFile, 1);
    if (version != kFileVersion) throw BadHeaderException(wrong + " file version " + to_string(version) + "  read");
    // The subtraction cannot wrap, since shorter files were refused above. In a file of 10 bytes a
    // size of 6 passes and 7 throws.
    if (size > theFile.size() - kHeaderSize) {
        ThrowDamaged(std::string("TokenStorage::") + theOperation +
                     ": ERROR: Bad index file header size - headPtr->size: " + to_string(size) +
                     ", dataSize: " + to_string(theFile.size()));
    }
    // Bytes behind the stated size are left out, so a file may be longer than its content.
    return theFile.subspan(kHeaderSize, size);
}

std::array<uint8_t, IndexFileRecord::kSize> IndexFileRecord::Encode() const {
    return EncodeWords(static_cast<uint16_t>(kind), dataFile, attributeFile);
}

// A key kept by the token has its data file in kKeyArea but its attribute file in theArea. Both
// kKeyArea and kPrivateArea name index 179, so kind 2 with files 181 and 130 is accepted for
// kPrivateArea, and refused for kPublicArea, whose index is 126. A free record with data file 0
// gives nullopt, as no area contains 0.
std::optional<ObjectFiles> IndexFileRecord::GetFilesWithin(const FileArea& theArea) const {
    const FileArea& dataArea = IsKeptByToken(kind) ? kKeyArea : theArea;
    if (dataArea.index != theArea.index || !dataArea.Contains(dataFile)) return std::nullopt;
    if (attributeFile != kNoFile && !theArea.Contains(attributeFile)) return std::nullopt;
    return ObjectFiles{static_cast<FileId>(dataFile), static_cast<FileId>(attributeFile)};
}

// Free records stay in the result, so that record i is the one at byte 6 * i of the content. The
// kind is cast unchecked and may be a number that StoredKind does not list.
std::vector<IndexFileRecord> ParseIndex(pel::ByteView theContent) {
    std::vector<IndexFileRecord> records;
    for (size_t position = 0; position < theContent.size(); position += IndexFileRecord::kSize) {
        const pel::ByteView rest = theContent.subspan(position);
        // A content of 14 bytes gives two records, then throws at position 12, where only 2 bytes
        // are left.
        if (rest.size() < IndexFileRecord::kSize) {
            ThrowDamaged("Broken index file. dataSize: " + to_string(theContent.size()) +
                         ", currShift: " + to_string(position) +
                         ", sizeof(storage::IndexFileRecord): " + to_string(IndexFileRecord::kSize));
        }
        records.push_back({static_cast<StoredKind>(WordAt(rest, 0)), WordAt(rest, 1), WordAt(rest, 2)});
    }
    return records;
}

// Values of 3 and 0 bytes measure 4 + 3 + 4 + 0 = 11. The file's own header is not counted.
size_t MeasureAttributes(const AttributeRecords& theRecords) {
    size_t total = 0;
    for (const AttributeRecord& record : theRecords) total += kAttributeHeadSize + record.value.size();
    return total;
}

qor::SafeBuffer EncodeAttributes(const AttributeRecords& theRecords) {
    const size_t size = MeasureAttributes(theRecords);
    // So that no record's length below is cut short.
    CheckContentSize(size);
    qor::SafeBuffer content(size);
    uint8_t* next = content.begin();
    for (const AttributeRecord& record : theRecords) {
        const auto head = EncodeWords(record.code, static_cast<uint16_t>(record.value.size()));
        // The inner copy ends where the value begins, and the outer one where the next record's
        // head goes.
        next = std::ranges::copy(record.value, std::ranges::copy(head, next).out).out;
    }
    return content;
}

AttributeRecords ParseAttributes(pel::ByteView theContent) {
    AttributeRecords records;
    for (pel::ByteView rest = theContent; !rest.empty();) {
        const auto where = [&] {
            return "dataSize: " + to_string(theContent.size()) + ", i: " + to_string(theContent.size() - rest.size());
        };
        if (rest.size() < kAttributeHeadSize) ThrowDamaged("Broken attr file. " + where());
        const size_t length = WordAt(rest, 1);
        // Compared by subtraction, which the check above keeps from wrapping. A length of 0 is
        // valid, and the loop still moves on by the 4 bytes of the head.
        if (rest.size() - kAttributeHeadSize < length)
            ThrowDamaged("Broken index file. " + where() + ", size: " + to_string(length));
        records.push_back({WordAt(rest, 0), qor::SafeBuffer(rest.subspan(kAttributeHeadSize, length))});
        rest = rest.subspan(kAttributeHeadSize + length);
    }
    return records;
}

StoredNumber EncodeNumber(uint32_t theNumber) {
    StoredNumber bytes{};
    qor::PutUInt32InOrder(kOrder, theNumber, bytes.data());
    return bytes;
}

// A wrong size is answered with nullopt rather than thrown, which leaves the caller to decide what
// it means.
std::optional<uint32_t> ParseNumber(pel::ByteView theBytes) {
    if (theBytes.size() != sizeof(StoredNumber)) return std::nullopt;
    return qor::GetUInt32InOrder(kOrder, theBytes.data());
}

const FileArea& GetArea(EVisibility theVisibility) {
    switch (theVisibility) {
        case EV_PublicObject:
            return kPublicArea;
        case EV_PrivateObject:
            return kPrivateArea;
        case EV_KeyPairObject:
            return kKeyArea;
    }
    // Reached by a number that is none of the three enumerators, which a cast to EVisibility can
    // produce.
    throw ulpk::Exception(CKR_GENERAL_ERROR, "Unsupported EVisibility");
}

}  // namespace orb::storage
