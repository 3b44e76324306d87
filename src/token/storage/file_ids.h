// Which of the token's numbered files serves what.
#pragma once

#include "device/device_types.h"

namespace orb {

enum EVisibility : uint32_t { EV_PublicObject = 1, EV_PrivateObject = 2, EV_KeyPairObject = 3 };

/// The class of a stored object, as its index record names it.
enum class StoredKind : uint16_t {
    kNone = 0,
    kRsaPrivateKey = 2,
    kRsaPublicKey = 3,
    kX509Certificate = 4,
    kData = 5,
    kDstuPrivateKey = 7,
    kDstuPublicKey = 8,
    kGostDomainParams = 9,
    kGostSecretKey = 10,
};

/// Such a key has a key file, which only the token can read, in place of a data file.
constexpr bool IsKeptByToken(StoredKind theKind) {
    return theKind == StoredKind::kRsaPrivateKey || theKind == StoredKind::kDstuPrivateKey;
}

inline constexpr FileId kRevisionFile = 0;
/// In an index record, 0 does not mean the revision file.
inline constexpr FileId kNoFile = 0;

/// A range of file ids, and the index file that says which of them are in use.
struct FileArea {
    FileId index;
    FileId first;
    FileId last;

    constexpr bool Contains(uint32_t theId) const { return theId >= first && theId <= last; }
};

inline constexpr FileArea kPublicArea{126, 1, 125};
inline constexpr FileArea kPrivateArea{179, 128, 178};
inline constexpr FileArea kKeyArea{179, 180, 240};

/// The two files of one object.
struct ObjectFiles {
    FileId data = kNoFile;
    FileId attributes = kNoFile;

    constexpr bool IsEmpty() const { return data == kNoFile; }
    constexpr bool IsPrivate() const { return data >= kPrivateArea.first; }
    /// The object's storage id.
    constexpr uint32_t Pack() const { return data | (uint32_t{attributes} << 16); }
    bool operator==(const ObjectFiles&) const = default;
};

/// The area whose index lists the object, which also holds its attribute file.
constexpr const FileArea& AreaOf(ObjectFiles theFiles) {
    return theFiles.IsPrivate() ? kPrivateArea : kPublicArea;
}

}  // namespace orb
