// A second, independent writer of the token's file format.
#include "tests/host/planted.h"

#include "sim/control.h"

namespace test::planted {
namespace {

// The two 16-bit words that File puts in front of the content.
constexpr size_t kHeaderSize = 4;
constexpr uint8_t kFirstPrivateFile = 128;

// Low byte first, and only the low 16 bits of each word: 0x1234 is written as 34 12.
void AppendWords(Bytes& theBytes, std::initializer_list<size_t> theWords) {
    for (const size_t word : theWords) {
        theBytes.push_back(static_cast<uint8_t>(word));
        theBytes.push_back(static_cast<uint8_t>(word >> 8));
    }
}

void Append(Bytes& theBytes, const Bytes& theMore) {
    theBytes.insert(theBytes.end(), theMore.begin(), theMore.end());
}

// The low word goes first, which makes four little-endian bytes: 0x00010002 becomes 02 00 01 00.
Bytes Number(uint32_t theNumber) {
    Bytes bytes;
    AppendWords(bytes, {theNumber & 0xFFFF, theNumber >> 16});
    return bytes;
}

}  // namespace

Attribute FlagWord(uint32_t theFlags) {
    return {0x8EFF, Number(theFlags)};
}

// The second header word is the length of the content without the header, so six bytes of content
// follow 02 00 06 00.
Bytes File(const Bytes& theContent) {
    Bytes file;
    AppendWords(file, {2, theContent.size()});
    Append(file, theContent);
    return file;
}

Bytes IndexFile(const std::vector<IndexRecord>& theRecords) {
    Bytes content;
    for (const auto& [kind, data, attributes] : theRecords) AppendWords(content, {kind, data, attributes});
    return File(content);
}

Bytes AttributeFile(const Template& theRecords) {
    Bytes content;
    for (const Attribute& record : theRecords) {
        // Both the type and the length are cut to 16 bits, so neither may exceed 0xFFFF.
        AppendWords(content, {record.type, record.bytes.size()});
        Append(content, record.bytes);
    }
    return File(content);
}

void WriteObject(const IndexRecord& theFiles, const Template& theRecords, const Bytes& theValue) {
    sim::PlantFile(static_cast<uint8_t>(theFiles.dataFile), File(theValue));
    // The second write goes through ChangeFile, so the revision rises once, after both files are
    // in place.
    ChangeFile(static_cast<uint8_t>(theFiles.attributeFile), AttributeFile(theRecords));
}

void AddObject(const IndexRecord& theRecord, const Template& theRecords, const Bytes& theValue) {
    const uint8_t id = theRecord.dataFile < kFirstPrivateFile ? kPublicIndex : kPrivateIndex;
    // A missing index counts as an empty one. One that exists must be at least as long as the
    // header, which is skipped here because File writes a new one with the new length.
    const Bytes index = sim::PeekFile(id).value_or(IndexFile({}));
    Bytes content(index.begin() + kHeaderSize, index.end());
    AppendWords(content, {theRecord.kind, theRecord.dataFile, theRecord.attributeFile});
    // Planted without raising the revision; WriteObject does that at the end, when index and files
    // agree.
    sim::PlantFile(id, File(content));
    WriteObject(theRecord, theRecords, theValue);
}

void ChangeFile(uint8_t theId, const Bytes& theFile) {
    sim::PlantFile(theId, theFile);
    RaiseRevision();
}

uint32_t GetRevision() {
    uint32_t revision = 0;
    const Bytes file = sim::PeekFile(kRevisionFile).value_or(Bytes());
    // Reads from the last byte back, as the number is little-endian: 02 01 gives 0x0102, or 258. A
    // missing or empty file gives 0.
    for (auto byte = file.rbegin(); byte != file.rend(); ++byte) revision = revision << 8 | *byte;
    return revision;
}

void RaiseRevision() {
    sim::PlantFile(kRevisionFile, Number(GetRevision() + 1));
}

Files GetFiles() {
    Files files;
    for (const uint8_t id : sim::ListFiles()) {
        // Left out so that two listings can be compared even though the revision has moved between
        // them.
        if (id != kRevisionFile) files[id] = sim::PeekFile(id).value_or(Bytes());
    }
    return files;
}

}  // namespace test::planted
