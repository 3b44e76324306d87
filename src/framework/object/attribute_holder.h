// One entry of a template, with the typed readers and writers of its value.
#pragma once

#include <memory>
#include <string>

#include "cryptoki/cryptoki.h"
#include "framework/object/attribute_values.h"
#include "pel2/pel/buffer.h"

namespace ulpk {

/// Borrows the host's CK_ATTRIBUTE or owns one of its own. Bytes are never copied: they must outlive the holder.
class AttributeHolder {
public:
    static AttributeHolder OfBytes(CK_ATTRIBUTE_TYPE theType, pel::ByteView theValue);
    static AttributeHolder OfBool(CK_ATTRIBUTE_TYPE theType, bool theValue);
    static AttributeHolder OfULong(CK_ATTRIBUTE_TYPE theType, CK_ULONG theValue);

    void Release();
    void Assign(CK_ATTRIBUTE_TYPE theType, const void* theValue, CK_ULONG theLength);
    void SetBuffer(CK_ATTRIBUTE_TYPE theType, pel::ByteView theValue);
    void SetBool(CK_ATTRIBUTE_TYPE theType, bool theValue);
    void SetBorrowed(CK_ATTRIBUTE* theRecord);
    void SetOwned(std::unique_ptr<CK_ATTRIBUTE> theRecord);
    void MoveFrom(AttributeHolder& theOther) { *this = std::move(theOther); }

    CK_ATTRIBUTE* Get() const { return record_; }
    CK_ATTRIBUTE_TYPE GetType() const { return record_->type; }

    /// An object class has taken the entry.
    bool IsUsed() const { return isUsed_; }
    void SetUsed(bool theUsed) { isUsed_ = theUsed; }

    /// The entry was read from the token, not given by the host.
    bool IsStored() const { return isStored_; }
    void MarkStored() { isStored_ = true; }

    // Readers refuse a value that does not fit their form with CKR_ATTRIBUTE_VALUE_INVALID.
    CK_ULONG GetULong() const;
    uintptr_t GetPointer() const;
    bool GetBool() const;
    CK_DATE GetDate() const;
    CreationTime GetCreationTime() const;
    pel::ByteView GetBuffer() const;
    pel::ByteView GetBufferOrEmpty() const;
    bool EqualsBool(bool theValue) const { return GetBool() == theValue; }

    // Writers report the length, and the value too where the host gave room for it.
    CK_RV PutBytes(const void* theData, size_t theSize);
    CK_RV PutBuffer(pel::ByteView theValue) { return PutBytes(theValue.data(), theValue.size()); }
    CK_RV PutULong(CK_ULONG theValue) { return PutBytes(&theValue, sizeof theValue); }
    CK_RV PutBool(bool theValue);
    CK_RV PutDate(const CK_DATE& theDate);
    CK_RV PutCreationTime(const CreationTime& theTime) { return PutBuffer(theTime); }
    CK_RV PutString(const std::string& theText) { return PutBuffer(pel::AsBytes(theText)); }
    void SetLength(CK_ULONG theLength) { record_->ulValueLen = theLength; }
    void SetUnavailable() { SetLength(CK_UNAVAILABLE_INFORMATION); }

private:
    template <class T>
    T GetExactly() const;

    CK_ATTRIBUTE* record_ = nullptr;
    std::unique_ptr<CK_ATTRIBUTE> ownedRecord_;
    std::unique_ptr<CK_ULONG> ownedNumber_;
    bool isUsed_ = false;
    bool isStored_ = false;
};

}  // namespace ulpk
