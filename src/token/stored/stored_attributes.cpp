// The flag word and the record codes.
#include "token/stored/stored_attributes.h"

#include <algorithm>

namespace orb {
namespace {

using ulpk::AttributeHolder;

// Turns the records of an attribute file into template entries and gives the code under which an
// attribute is stored. A record becomes one entry, except the flag word, which kFlagAttributes
// spreads over up to 19 booleans. The entries are gathered first and reach the template in one
// step, so a bad record throws before the template changes. AddMissingFlags uses the same table to
// fill in flags that the template lacks.
constexpr size_t kMaxDecodedAttributes = 36;

struct FlagAttribute {
    StoredFlag flag;
    CK_ATTRIBUTE_TYPE type;
};

/// In the order in which an object takes them.
constexpr FlagAttribute kFlagAttributes[] = {
    {kFlagModifiable, CKA_MODIFIABLE},
    {kFlagCopyable, CKA_COPYABLE},
    {kFlagTrusted, CKA_TRUSTED},
    {kFlagDerive, CKA_DERIVE},
    {kFlagEncrypt, CKA_ENCRYPT},
    {kFlagVerify, CKA_VERIFY},
    {kFlagVerifyRecover, CKA_VERIFY_RECOVER},
    {kFlagWrap, CKA_WRAP},
    {kFlagDecrypt, CKA_DECRYPT},
    {kFlagSign, CKA_SIGN},
    {kFlagSignRecover, CKA_SIGN_RECOVER},
    {kFlagUnwrap, CKA_UNWRAP},
    {kFlagExtractable, CKA_EXTRACTABLE},
    {kFlagAlwaysSensitive, CKA_ALWAYS_SENSITIVE},
    {kFlagNeverExtractable, CKA_NEVER_EXTRACTABLE},
    {kFlagWrapWithTrusted, CKA_WRAP_WITH_TRUSTED},
    {kFlagAlwaysAuthenticate, CKA_ALWAYS_AUTHENTICATE},
    {kFlagLocal, CKA_LOCAL},
    {kFlagSensitive, CKA_SENSITIVE},
};

struct VendorCode {
    uint16_t code;
    CK_ATTRIBUTE_TYPE type;
};

/// Every other attribute is stored under its own number.
constexpr VendorCode kVendorCodes[] = {{0x8E02, CKA_UL_KEY_GENERATION_DATE}, {0x8E11, CKA_GOST_SBOXES}};

/// These are 4 bytes in a file, but a CK_ULONG in a template.
constexpr CK_ATTRIBUTE_TYPE kNumberAttributes[] = {CKA_KEY_GEN_MECHANISM, CKA_CERTIFICATE_CATEGORY,
                                                   CKA_JAVA_MIDP_SECURITY_DOMAIN, CKA_MODULUS_BITS};

void DecodeFlagWord(CK_OBJECT_CLASS theClass, pel::ByteView theValue, std::vector<AttributeHolder>& theEntries) {
    const std::optional<uint32_t> word = storage::ParseNumber(theValue);
    if (!word) throw ulpk::Exception(CKR_GENERAL_ERROR);
    const bool hasSecret = theClass == CKO_PRIVATE_KEY || theClass == CKO_SECRET_KEY;
    const bool hasOrigin = hasSecret || theClass == CKO_PUBLIC_KEY || theClass == CKO_DOMAIN_PARAMETERS;

    // The emitted bits choose which attributes appear and the word gives their values, so the
    // common flags and, for keys with a secret, kFlagSensitive appear even as false. For a public
    // key the word 0x10 gives 0x113 and then 0x13: modifiable and copyable false, encrypt true.
    uint32_t emitted = *word | kCommonFlags | kFlagSensitive;
    if (!hasSecret) emitted &= ~kFlagSensitive;
    if (!hasOrigin) emitted &= ~kFlagLocal;
    for (const auto& [flag, type] : kFlagAttributes) {
        if ((emitted & flag) != 0) theEntries.push_back(AttributeHolder::OfBool(type, (*word & flag) != 0));
    }
}

AttributeHolder DecodeRecord(const storage::AttributeRecord& theRecord) {
    const auto* vendor = std::ranges::find(kVendorCodes, theRecord.code, &VendorCode::code);
    const CK_ATTRIBUTE_TYPE type = vendor != std::end(kVendorCodes) ? vendor->type : theRecord.code;
    if (std::ranges::count(kNumberAttributes, type) == 0) return AttributeHolder::OfBytes(type, theRecord.value);
    // A number of the wrong length must be wrong for a host of either width.
    const std::optional<uint32_t> number = storage::ParseNumber(theRecord.value);
    // An empty value fits no CK_ULONG, whereas eight raw bytes would pass on a host where that
    // type has eight.
    return number ? AttributeHolder::OfULong(type, *number) : AttributeHolder::OfBytes(type, {});
}

}  // namespace

uint16_t GetRecordCode(CK_ATTRIBUTE_TYPE theType) {
    const auto* vendor = std::ranges::find(kVendorCodes, theType, &VendorCode::type);
    // The cast keeps 16 bits, enough for CKA_LABEL (3); a wider type needs a row in kVendorCodes,
    // or decoding could not give it back.
    return vendor != std::end(kVendorCodes) ? vendor->code : static_cast<uint16_t>(theType);
}

void DecodeStoredAttributes(CK_OBJECT_CLASS theClass, const storage::AttributeRecords& theRecords,
                            ulpk::AttributeTemplate& theTemplate) {
    std::vector<AttributeHolder> entries;
    for (const storage::AttributeRecord& record : theRecords) {
        if (record.code == kFlagWordCode) {
            DecodeFlagWord(theClass, record.value, entries);
        } else {
            entries.push_back(DecodeRecord(record));
        }
        // Checked after each record, so that a long file is refused early. For a private key, two
        // flag words with all bits set would make 38 entries and fail.
        ulpk::Require(entries.size() <= kMaxDecodedAttributes, CKR_DEVICE_ERROR);
    }
    for (AttributeHolder& entry : entries) entry.MarkStored();
    theTemplate.Override(entries);
}

void AddMissingFlags(uint32_t theFlags, uint32_t theSetFlags, ulpk::AttributeTemplate& theTemplate) {
    for (const auto& [flag, type] : kFlagAttributes) {
        // theFlags chooses and theSetFlags only gives the values: 0x3 with 0x2 adds modifiable as
        // false and copyable as true.
        if ((theFlags & flag) == 0) continue;
        AttributeHolder entry = AttributeHolder::OfBool(type, (theSetFlags & flag) != 0);
        entry.MarkStored();
        theTemplate.AddMissing(std::move(entry));
    }
}

}  // namespace orb
