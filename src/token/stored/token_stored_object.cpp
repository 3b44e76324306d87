// The values of a stored object, in memory.
#include "token/stored/token_stored_object.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>

#include "pel2/pel/encoding.h"
#include "token/token.h"

namespace orb {
namespace {

// Keeps a stored object's flags, byte fields and one lazy value, and gives typed access to them.
// Changes go through ChangeValues; the getters of numbers, dates and times read a copied field and
// fall back to zero or the empty value when it is absent or has the wrong size. Their setters
// store such a value as no field at all, so absent and empty are one state. The large value needs
// a user login if the object is private, while refreshing, copying and snapshots work on the whole
// Values.
template <class T>
T FromBytes(pel::ByteView theBytes, const T& theValueOfEmpty) {
    T result = theValueOfEmpty;
    if (theBytes.size() == sizeof(T)) std::ranges::copy(theBytes, reinterpret_cast<uint8_t*>(&result));
    return result;
}

std::string ToHex(uint64_t theNumber) {
    std::array<char, 2 * sizeof theNumber + 1> text{};
    std::snprintf(text.data(), text.size(), "%" PRIX64, theNumber);
    return text.data();
}

// The min keeps the unsigned subtraction from wrapping: 1A2 becomes 000001A2, while ten digits
// stay as they are.
std::string PadHex(const std::string& theDigits) {
    constexpr size_t kLeastDigits = 8;
    return std::string(kLeastDigits - std::min(kLeastDigits, theDigits.size()), '0') + theDigits;
}

}  // namespace

std::shared_ptr<Token> TokenStoredObject::RequireToken() const {
    return Token::CheckAvailable(AsObject().GetOwner());
}

TokenStoredObject::Values TokenStoredObject::GetValues() const {
    return ReadValues([](const Values& values) { return values; });
}

void TokenStoredObject::SetValues(Values theValues) {
    ChangeValues([&](Values& values) { values = std::move(theValues); });
}

bool TokenStoredObject::IsHalfLoaded() const {
    return readableIsHalfLoaded_;
}

void TokenStoredObject::MarkOutdated() {
    ChangeValues([](Values& values) { values.isOutdated = true; });
}

bool TokenStoredObject::GetFlag(StoredFlag theFlag) const {
    // Read from readableFlags_ without ReadValues, so whatever changes Values::flags must keep
    // this copy in step.
    return (readableFlags_ & theFlag) != 0;
}

void TokenStoredObject::SetFlag(StoredFlag theFlag, bool theValue) {
    ChangeValues([&](Values& values) { values.flags = theValue ? values.flags | theFlag : values.flags & ~theFlag; });
}

pel::BufferDynamic TokenStoredObject::FieldOf(const Values& theValues, CK_ATTRIBUTE_TYPE theType) {
    const auto found = theValues.fields.find(theType);
    return found != theValues.fields.end() ? pel::BufferDynamic(pel::ByteView(found->second)) : pel::BufferDynamic();
}

pel::BufferDynamic TokenStoredObject::GetField(CK_ATTRIBUTE_TYPE theType) const {
    return ReadValues([&](const Values& values) { return FieldOf(values, theType); });
}

void TokenStoredObject::SetField(CK_ATTRIBUTE_TYPE theType, pel::ByteView theValue) {
    ChangeValues([&](Values& values) {
        if (theValue.empty()) {
            values.fields.erase(theType);
        } else {
            values.fields[theType] = theValue;
        }
    });
}

CK_ULONG TokenStoredObject::GetNumberField(CK_ATTRIBUTE_TYPE theType) const {
    return storage::ParseNumber(GetField(theType)).value_or(0);
}

void TokenStoredObject::SetNumberField(CK_ATTRIBUTE_TYPE theType, CK_ULONG theValue) {
    // Where CK_ULONG has 64 bits, 0x100000000 would otherwise be cut to 0 when it is encoded.
    ulpk::Require(std::in_range<uint32_t>(theValue), CKR_ATTRIBUTE_VALUE_INVALID);
    const storage::StoredNumber bytes = storage::EncodeNumber(static_cast<uint32_t>(theValue));
    SetField(theType, theValue != 0 ? bytes : pel::ByteView());
}

CK_DATE TokenStoredObject::GetDateField(CK_ATTRIBUTE_TYPE theType) const {
    return FromBytes(GetField(theType), *ulpk::GetEmptyDate());
}

void TokenStoredObject::SetDateField(CK_ATTRIBUTE_TYPE theType, const CK_DATE& theDate) {
    const auto bytes = std::bit_cast<std::array<uint8_t, sizeof theDate>>(theDate);
    SetField(theType, ulpk::DatesDiffer(theDate, *ulpk::GetEmptyDate()) ? bytes : pel::ByteView());
}

ulpk::CreationTime TokenStoredObject::GetTimeField(CK_ATTRIBUTE_TYPE theType) const {
    return FromBytes(GetField(theType), ulpk::GetEmptyCreationTimes().front());
}

void TokenStoredObject::SetTimeField(CK_ATTRIBUTE_TYPE theType, const ulpk::CreationTime& theTime) {
    SetField(theType, ulpk::IsEmptyCreationTime(theTime) ? pel::ByteView() : theTime);
}

std::shared_ptr<Token> TokenStoredObject::RequireValueAccess() const {
    std::shared_ptr<Token> token = RequireToken();
    ulpk::Require(!AsObject().IsPrivateObject() || token->IsUserLoggedIn(), CKR_USER_NOT_LOGGED_IN);
    return token;
}

qor::SafeBuffer TokenStoredObject::GetLazyValue() const {
    RequireValueAccess();
    const LazyData lazy = ReadValues([](const Values& values) { return values.lazy; });
    return lazy.NeedsLoad() ? LoadLazyValue() : *lazy.ValuePtr();
}

std::optional<TokenStoredObject::CachedValues> TokenStoredObject::ReadCached(
    std::span<const CK_ATTRIBUTE_TYPE> theFieldTypes) const {
    // A change that takes several steps runs inside a transaction; any other sets all that it changes at once.
    const std::shared_ptr<Token> token = RequireValueAccess();
    const TokenStorage& storage = token->GetStorage();
    const uint64_t changesBefore = storage.GetChangeCount();
    // The count is odd while a transaction runs, and its steps may be half done.
    if (changesBefore % 2 != 0) return std::nullopt;
    std::optional<CachedValues> cached = ReadValues([&](const Values& values) -> std::optional<CachedValues> {
        if (values.lazy.NeedsLoad()) return std::nullopt;
        CachedValues result{*values.lazy.ValuePtr(), {}};
        for (const CK_ATTRIBUTE_TYPE type : theFieldTypes) result.fields.push_back(FieldOf(values, type));
        return result;
    });
    // A count of 4 before and 5 or 6 after means that a transaction began, or even ended, during
    // the read, and the copy may hold only some of its steps.
    if (storage.GetChangeCount() != changesBefore) return std::nullopt;
    return cached;
}

void TokenStoredObject::SetLazyValue(pel::ByteView theValue) {
    ChangeValues([&](Values& values) { values.lazy.Set(theValue); });
}

bool TokenStoredObject::Values::MergeFrom(Values theFresh) {
    // A fresh reading can clear a common flag but not set it; the other flags are taken over. With
    // flags 0x1 and fresh 0x13 the mask drops 0x2 and leaves 0x11.
    const bool flagsChanged = AssignIfDifferent(flags, theFresh.flags & (flags | ~kCommonFlags));
    const bool fieldsChanged = AssignIfDifferent(fields, std::move(theFresh.fields));
    // The result tells only of flags and fields, not of the large value, which is replaced here
    // together with its file id and state.
    lazy.CopyFrom(theFresh.lazy);
    isOutdated = false;
    return flagsChanged || fieldsChanged;
}

bool TokenStoredObject::UpdateFrom(const TokenStoredObject& theFresh) {
    if (IsNew()) return false;
    // Taken before ChangeValues starts, so that reading one object is not nested in changing the
    // other.
    Values fresh = theFresh.GetValues();
    return ChangeValues([&](Values& values) { return values.MergeFrom(std::move(fresh)); });
}

void TokenStoredObject::CopyFrom(const TokenStoredObject& theSource) {
    // This comes first, as it may fail for want of a login or in reading the file, and nothing has
    // changed here yet.
    const qor::SafeBuffer sourceValue = theSource.GetLazyValue();
    Values values = theSource.GetValues();
    values.isOutdated = false;
    // Drops the source's file id, so that the copy does not share its data file; Set then leaves
    // the value to be written by the next save.
    values.lazy = {};
    values.lazy.Set(sourceValue);
    SetValues(std::move(values));
    MarkNew();
}

std::function<void()> TokenStoredObject::SnapshotValues() {
    // The function holds a bare this, so it must not outlive the object. It passes on a copy of
    // the values, so it can run more than once.
    return [this, values = GetValues()] { SetValues(values); };
}

std::string TokenStoredObject::Describe(const char* theIdName, CK_ATTRIBUTE_TYPE theIdType) const {
    const ulpk::TokStorageObject& object = AsObject();
    // An object without the id field shows 0x00000000, since PadHex fills up to eight digits.
    return std::string(object.GetClassName()) + "[This: " + ToHex(reinterpret_cast<uintptr_t>(&object)) +
           ", Handle: " + std::to_string(object.GetObjectHandle()) + ", Label=\"" + object.GetLabel().AsString() +
           "\", " + theIdName + ": 0x" + PadHex(pel::BufferToHexString(GetField(theIdType))) + ", StorageID: 0x" +
           PadHex(ToHex(GetDataFileIds().Pack())) + "]";
}

}  // namespace orb
