// Reading and writing the value of one template entry.
#include "framework/object/attribute_holder.h"

#include <cstring>

#include "cryptoki/exception.h"
#include "framework/library/library.h"
#include "support/conversions.h"

namespace ulpk {
namespace {

constexpr CK_BBOOL kTrueByte = CK_TRUE;
constexpr CK_BBOOL kFalseByte = CK_FALSE;

/// Mozilla NSS sends booleans of length 0 and means false.
bool IsEmptyBoolAllowed() {
    const qor::Properties* settings = Library::Instance().GetProperties();
    return settings != nullptr && settings->GetBool("MozillaNSSCompatibility", false);
}

}  // namespace

AttributeHolder AttributeHolder::OfBytes(CK_ATTRIBUTE_TYPE theType, pel::ByteView theValue) {
    AttributeHolder holder;
    holder.SetBuffer(theType, theValue);
    return holder;
}

AttributeHolder AttributeHolder::OfBool(CK_ATTRIBUTE_TYPE theType, bool theValue) {
    AttributeHolder holder;
    holder.SetBool(theType, theValue);
    return holder;
}

AttributeHolder AttributeHolder::OfULong(CK_ATTRIBUTE_TYPE theType, CK_ULONG theValue) {
    AttributeHolder holder;
    holder.ownedNumber_ = std::make_unique<CK_ULONG>(theValue);
    holder.Assign(theType, holder.ownedNumber_.get(), sizeof(CK_ULONG));
    return holder;
}

void AttributeHolder::Release() {
    if (ownedRecord_) record_ = nullptr;
    ownedRecord_.reset();
}

void AttributeHolder::Assign(CK_ATTRIBUTE_TYPE theType, const void* theValue, CK_ULONG theLength) {
    SetOwned(std::make_unique<CK_ATTRIBUTE>(CK_ATTRIBUTE{theType, const_cast<void*>(theValue), theLength}));
}

void AttributeHolder::SetBuffer(CK_ATTRIBUTE_TYPE theType, pel::ByteView theValue) {
    Assign(theType, theValue.data(), qor::SizeToULong(theValue.size()));
}

void AttributeHolder::SetBool(CK_ATTRIBUTE_TYPE theType, bool theValue) {
    Assign(theType, theValue ? &kTrueByte : &kFalseByte, sizeof(CK_BBOOL));
}

void AttributeHolder::SetBorrowed(CK_ATTRIBUTE* theRecord) {
    Release();
    record_ = theRecord;
}

void AttributeHolder::SetOwned(std::unique_ptr<CK_ATTRIBUTE> theRecord) {
    ownedRecord_ = std::move(theRecord);
    record_ = ownedRecord_.get();
}

/// Copies, because the host's value need not be aligned.
template <class T>
T AttributeHolder::GetExactly() const {
    const pel::ByteView bytes = GetBuffer();
    Require(bytes.size() == sizeof(T), CKR_ATTRIBUTE_VALUE_INVALID);
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

CK_ULONG AttributeHolder::GetULong() const {
    return GetExactly<CK_ULONG>();
}

uintptr_t AttributeHolder::GetPointer() const {
    return GetExactly<uintptr_t>();
}

bool AttributeHolder::GetBool() const {
    if (record_->ulValueLen == 0 && IsEmptyBoolAllowed()) return false;
    return GetExactly<CK_BBOOL>() != CK_FALSE;
}

CK_DATE AttributeHolder::GetDate() const {
    return record_->ulValueLen == 0 ? *GetEmptyDate() : GetExactly<CK_DATE>();
}

CreationTime AttributeHolder::GetCreationTime() const {
    return GetExactly<CreationTime>();
}

pel::ByteView AttributeHolder::GetBuffer() const {
    Require(record_->pValue != nullptr || record_->ulValueLen == 0, CKR_ATTRIBUTE_VALUE_INVALID);
    return {static_cast<const uint8_t*>(record_->pValue), static_cast<size_t>(record_->ulValueLen)};
}

pel::ByteView AttributeHolder::GetBufferOrEmpty() const {
    return record_ != nullptr ? GetBuffer() : pel::ByteView();
}

CK_RV AttributeHolder::PutBytes(const void* theData, size_t theSize) {
    const bool isLengthQuery = record_->pValue == nullptr;
    const bool fits = isLengthQuery || record_->ulValueLen >= theSize;
    // Hosts rely on learning the needed length after a short buffer, where PKCS#11 would say "unavailable".
    SetLength(qor::SizeToULong(theSize));
    if (!fits) return CKR_BUFFER_TOO_SMALL;
    if (!isLengthQuery && theSize != 0) std::memcpy(record_->pValue, theData, theSize);
    return CKR_OK;
}

CK_RV AttributeHolder::PutBool(bool theValue) {
    return PutBytes(theValue ? &kTrueByte : &kFalseByte, sizeof(CK_BBOOL));
}

CK_RV AttributeHolder::PutDate(const CK_DATE& theDate) {
    return PutBytes(&theDate, DatesEqual(theDate, *GetEmptyDate()) ? 0 : sizeof theDate);
}

}  // namespace ulpk
