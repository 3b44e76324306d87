// The values of a stored object, on the token.
#include <algorithm>

#include "token/storage/storage_guards.h"
#include "token/stored/token_stored_object.h"
#include "token/token.h"

namespace orb {

storage::AttributeRecords TokenStoredObject::Values::ToRecords(const StoredLayout& theLayout) const {
    using enum StoredLayout::Presence;
    storage::AttributeRecords records;
    records.push_back({kFlagWordCode, qor::SafeBuffer(storage::EncodeNumber(flags & theLayout.flags))});
    for (const auto& [type, presence] : theLayout.fields) {
        if (const auto found = fields.find(type); found != fields.end()) {
            records.push_back({GetRecordCode(type), found->second});
        } else if (presence == kAlways) {
            records.push_back({GetRecordCode(type), {}});
        } else if (presence == kAlwaysAsNumber) {
            records.push_back({GetRecordCode(type), qor::SafeBuffer(storage::EncodeNumber(0))});
        }
    }
    return records;
}

ObjectFiles TokenStoredObject::AllocateFiles(TokenStorage& theStorage) const {
    if (IsKeptByToken(GetStoredKind())) return theStorage.AllocKeyPairFileIDs(GetStoredKind());
    return theStorage.AllocObjectFileIDs(GetStoredKind(),
                                         AsObject().IsPrivateObject() ? EV_PrivateObject : EV_PublicObject);
}

void TokenStoredObject::Save() {
    const std::shared_ptr<Token> token = RequireToken();
    TokenStorage& storage = token->GetStorage();
    const TokenStorage::OperationGuard guard(storage);
    ulpk::Require(!IsGone(), CKR_OBJECT_HANDLE_INVALID);
    const Values values = GetValues();
    ulpk::Require(!values.isOutdated, CKR_DEVICE_ERROR);

    // An unchanged value is left alone: a new label must not put a certificate or a key at risk.
    const auto newValue = values.lazy.IsSet() ? std::optional<pel::ByteView>(*values.lazy.ValuePtr()) : std::nullopt;
    const storage::AttributeRecords records = values.ToRecords(GetLayout());
    if (newValue) storage::CheckContentSize(newValue->size());
    storage::CheckContentSize(storage::MeasureAttributes(records));

    if (GetDataFileIds().IsEmpty()) SetDataFileIds(AllocateFiles(storage));
    SetDataFileIds(storage.WriteObjectM(GetDataFileIds(), newValue, records));
    if (newValue) ChangeValues([&](Values& own) { own.lazy.MarkWritten(GetDataFileIds().data); });
}

void TokenStoredObject::Load() {
    SetDefaults();
    ChangeValues([&](Values& values) {
        values.isHalfLoaded = true;
        if (!IsKeptByToken(GetStoredKind())) values.lazy.SetFileId(GetDataFileIds().data);
    });

    const storage::AttributeRecords records = RequireToken()->GetStorage().ReadObjectAttributes(GetAttrFileId());
    ulpk::AttributeTemplate stored;
    DecodeStoredAttributes(AsObject().GetClass(), records, stored);
    // In a flag word a clear bit means false, not "as a new object would have it".
    const bool hasFlagWord = std::ranges::count(records, kFlagWordCode, &storage::AttributeRecord::code) != 0;
    AddMissingFlags(GetLayout().flags, hasFlagWord ? 0 : GetLayout().defaultFlags, stored);
    // Where an object lies decides these two, whatever its file says.
    stored.Take(CKA_TOKEN);
    stored.Take(CKA_PRIVATE);
    InitFromStored(stored);
    AsObject().Settle(ulpk::Origin::kLoaded, stored);
    ChangeValues([](Values& values) { values.isHalfLoaded = false; });
}

/// Reads first and stores afterwards, since nothing may reach the device under the values' lock.
qor::SafeBuffer TokenStoredObject::LoadLazyValue() const {
    const std::shared_ptr<Token> token = RequireToken();
    const TokenStorage::OperationGuard guard(token->GetStorage());
    const TokenStorage::TransactionCounter transaction(token->GetStorage());
    token->RefreshIfStale(*this);
    ulpk::Require(!IsGone(), CKR_OBJECT_HANDLE_INVALID);

    LazyData lazy = GetValues().lazy;
    qor::SafeBuffer result = lazy.Get(token.get());
    ChangeValues([&](Values& values) { values.lazy = std::move(lazy); });
    return result;
}

CK_ULONG TokenStoredObject::GetStoredSize(TokenStorage* theStorage) const {
    constexpr size_t kOverheadOfAFile = 16;
    const ObjectFiles files = GetDataFileIds();
    if (theStorage == nullptr || files.IsEmpty()) return 0;
    size_t size = kOverheadOfAFile + theStorage->GetFileSizeM(files.data);
    if (files.attributes != kNoFile) size += kOverheadOfAFile + theStorage->GetFileSizeM(files.attributes);
    return static_cast<CK_ULONG>(size);
}

qor::SafeBuffer TokenStoredObject::UseKeyFile(
    const std::function<qor::SafeBuffer(TokenStorage&, FileId)>& theOperation) const {
    const std::shared_ptr<Token> token = RequireToken();
    const TokenStorage::OperationGuard guard(token->GetStorage());
    ulpk::Require(!IsGone(), CKR_KEY_HANDLE_INVALID);
    return theOperation(token->GetStorage(), GetDataFileIds().data);
}

}  // namespace orb
