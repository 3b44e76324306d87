// The bytes of the token's index, attribute and data files. All numbers are little-endian. Whatever is parsed here
// is untrusted: damage is reported as CKR_DEVICE_ERROR.
#pragma once

#include <optional>
#include <vector>

#include "cryptoki/exception.h"
#include "support/safe_buffer.h"
#include "token/storage/file_ids.h"

namespace orb::storage {

/// Every file starts with a version and the size of its content, 16 bits each.
inline constexpr size_t kHeaderSize = 4;
/// Sizes and offsets are 16 bits wide on the wire, and count the header.
inline constexpr size_t kMaxContentSize = 0xFFFF - kHeaderSize;

/// The file is not one of ours at all.
class BadHeaderException : public ulpk::Exception {
public:
    explicit BadHeaderException(std::string theMessage) : Exception(CKR_DEVICE_ERROR, std::move(theMessage)) {}
};

/// Refuses more than a file can hold.
void CheckContentSize(size_t theSize);
std::array<uint8_t, kHeaderSize> MakeHeader(size_t theContentSize);
qor::SafeBuffer MakeFile(pel::ByteView theContent);
/// The content of a file. The two names go into the messages.
pel::ByteView ParseFile(pel::ByteView theFile, const char* theKindOfFile, const char* theOperation);

struct IndexFileRecord {
    static constexpr size_t kSize = 6;

    StoredKind kind = StoredKind::kNone;
    uint16_t dataFile = kNoFile;
    uint16_t attributeFile = kNoFile;

    bool IsFree() const { return kind == StoredKind::kNone; }
    std::array<uint8_t, kSize> Encode() const;
    /// The record's files, unless they lie outside the area whose index holds it.
    std::optional<ObjectFiles> GetFilesWithin(const FileArea& theArea) const;
};

std::vector<IndexFileRecord> ParseIndex(pel::ByteView theContent);

struct AttributeRecord {
    uint16_t code;
    qor::SafeBuffer value;
};

using AttributeRecords = std::vector<AttributeRecord>;

/// The size of the records as the content of a file.
size_t MeasureAttributes(const AttributeRecords& theRecords);
qor::SafeBuffer EncodeAttributes(const AttributeRecords& theRecords);
AttributeRecords ParseAttributes(pel::ByteView theContent);

/// A stored number is 4 bytes, whatever the host's CK_ULONG.
using StoredNumber = std::array<uint8_t, 4>;
StoredNumber EncodeNumber(uint32_t theNumber);
std::optional<uint32_t> ParseNumber(pel::ByteView theBytes);

const FileArea& GetArea(EVisibility theVisibility);

}  // namespace orb::storage
