// The token's files, built without the module: what another process, another version or an attacker left there.
#pragma once

#include <map>

#include "tests/host/template.h"

namespace test::planted {

inline constexpr uint8_t kRevisionFile = 0;
inline constexpr uint8_t kPublicIndex = 126;
inline constexpr uint8_t kPrivateIndex = 179;

inline constexpr uint16_t kCertificate = 4;
inline constexpr uint16_t kData = 5;

// The token's commands on files.
inline constexpr uint8_t kCreate = 0x01;
inline constexpr uint8_t kDelete = 0x02;
inline constexpr uint8_t kWrite = 0x04;
inline constexpr uint8_t kRead = 0x05;

struct IndexRecord {
    uint16_t kind;
    uint16_t dataFile;
    uint16_t attributeFile;
};

/// The record that holds all boolean attributes: 1 modifiable, 2 copyable, 4 trusted, and so on.
Attribute FlagWord(uint32_t theFlags);

/// The content behind a header.
Bytes File(const Bytes& theContent);
Bytes IndexFile(const std::vector<IndexRecord>& theRecords);
/// One record for each entry, with the entry's type as its code.
Bytes AttributeFile(const Template& theRecords);

/// Writes or replaces the two files, and raises the revision.
void WriteObject(const IndexRecord& theFiles, const Template& theRecords, const Bytes& theValue);
/// WriteObject, and one more record in the index of the files' area.
void AddObject(const IndexRecord& theRecord, const Template& theRecords, const Bytes& theValue);
/// Replaces a file and raises the revision.
void ChangeFile(uint8_t theId, const Bytes& theFile);

uint32_t GetRevision();
void RaiseRevision();

using Files = std::map<int, Bytes>;
/// Every file of the token but the revision file.
Files GetFiles();

}  // namespace test::planted
