// How attributes become the records of an attribute file, and back.
#pragma once

#include "framework/object/attribute_template.h"
#include "token/storage/file_format.h"

namespace orb {

/// All boolean attributes of an object share one record, the flag word.
enum StoredFlag : uint32_t {
    kFlagModifiable = 0x1,
    kFlagCopyable = 0x2,
    kFlagTrusted = 0x4,
    kFlagDerive = 0x8,
    kFlagEncrypt = 0x10,
    kFlagVerify = 0x20,
    kFlagVerifyRecover = 0x40,
    kFlagWrap = 0x80,
    kFlagSensitive = 0x100,
    kFlagDecrypt = 0x200,
    kFlagSign = 0x400,
    kFlagSignRecover = 0x800,
    kFlagUnwrap = 0x1000,
    kFlagExtractable = 0x2000,
    kFlagAlwaysSensitive = 0x4000,
    kFlagNeverExtractable = 0x8000,
    kFlagWrapWithTrusted = 0x10000,
    kFlagAlwaysAuthenticate = 0x20000,
    kFlagLocal = 0x40000,
};

/// The flags that every object has, and has set when it is new.
inline constexpr uint32_t kCommonFlags = kFlagModifiable | kFlagCopyable;

inline constexpr uint16_t kFlagWordCode = 0x8EFF;

/// The code of an attribute's record.
uint16_t GetRecordCode(CK_ATTRIBUTE_TYPE theType);

/// Puts the records into the template, which then points into them.
void DecodeStoredAttributes(CK_OBJECT_CLASS theClass, const storage::AttributeRecords& theRecords,
                            ulpk::AttributeTemplate& theTemplate);

/// Adds the attribute of each of theFlags that the template lacks: true for those of theSetFlags, else false.
void AddMissingFlags(uint32_t theFlags, uint32_t theSetFlags, ulpk::AttributeTemplate& theTemplate);

}  // namespace orb
