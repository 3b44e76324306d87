// The half of an object that holds its values and keeps them in the token's files.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "framework/object/tok_storage_object.h"
#include "support/mutex.h"
#include "token/storage/token_storage.h"
#include "token/stored/lazy_data.h"
#include "token/stored/stored_attributes.h"

namespace orb {

/// What a class writes to its attribute file: the flag word, then one record for each field, in this order.
struct StoredLayout {
    enum class Presence { kIfNotEmpty, kAlways, kAlwaysAsNumber };
    struct Field {
        CK_ATTRIBUTE_TYPE type;
        Presence presence = Presence::kIfNotEmpty;
    };

    StoredKind kind;
    uint32_t flags;
    std::span<const Field> fields;
    /// The flags that a load takes as set when the file has no flag word.
    uint32_t defaultFlags = kCommonFlags;
};

/// An object's values are a flag word, byte strings by attribute type, and one lazy value. Saving, loading,
/// refreshing and copying are therefore written once, here, and a class only states its layout.
///
/// The values' mutex is a leaf. Whoever changes the values of an object that has a handle also holds the storage's
/// lock.
class TokenStoredObject {
public:
    TokenStoredObject(const TokenStoredObject&) = delete;
    TokenStoredObject& operator=(const TokenStoredObject&) = delete;
    virtual ~TokenStoredObject() = default;

    /// The stored half of an object, or null.
    static TokenStoredObject* Of(ulpk::TokObject& theObject) { return dynamic_cast<TokenStoredObject*>(&theObject); }

    StoredKind GetStoredKind() const { return GetLayout().kind; }
    ObjectFiles GetDataFileIds() const { return files_; }
    void SetDataFileIds(ObjectFiles theFiles) { files_ = theFiles; }
    FileId GetAttrFileId() const { return GetDataFileIds().attributes; }

    /// New until the slot has registered it under its files.
    bool IsNew() const { return isNew_; }
    void MarkNew() { isNew_ = true; }
    void ClearNew() { isNew_ = false; }
    /// The object has left its slot. Its file ids may be another object's by now, and are never used again.
    bool IsGone() const { return isGone_; }
    void MarkGone() { isGone_ = true; }
    bool IsHalfLoaded() const;
    /// Its files may be newer than its values. It is not saved until it has been read again.
    void MarkOutdated();

    /// Allocates files if it has none, and writes its attributes and a value that has been set.
    virtual void Save();
    /// Takes its values from its files. If that throws, it keeps what it got and is half-loaded.
    virtual void Load();
    virtual void SetDefaults() { AsObject().InitDefaults(); }
    /// Takes the values of a fresh reading of the same object. Answers whether a flag or a field changed.
    virtual bool UpdateFrom(const TokenStoredObject& theFresh);
    /// Takes all values of a sound reading, in place of those of a half-loaded one.
    void RecoverFrom(const TokenStoredObject& theFresh) { SetValues(theFresh.GetValues()); }
    CK_ULONG GetStoredSize(TokenStorage* theStorage) const;

    /// Runs an operation of the token on this key's key file, while nothing can destroy the key.
    qor::SafeBuffer UseKeyFile(const std::function<qor::SafeBuffer(TokenStorage&, FileId)>& theOperation) const;

protected:
    TokenStoredObject() = default;

    virtual const StoredLayout& GetLayout() const = 0;
    virtual const ulpk::TokStorageObject& AsObject() const = 0;
    ulpk::TokStorageObject& AsObject() { return const_cast<ulpk::TokStorageObject&>(std::as_const(*this).AsObject()); }
    /// The last step of Load. A class first takes, and marks as used, what a host's template could not hold.
    virtual void InitFromStored(ulpk::AttributeTemplate& theStored) { AsObject().Init(nullptr, theStored); }
    /// CKR_FUNCTION_FAILED when the token has gone.
    std::shared_ptr<Token> RequireToken() const;

    bool GetFlag(StoredFlag theFlag) const;
    void SetFlag(StoredFlag theFlag, bool theValue);
    /// A field that the layout does not name lives in memory only.
    pel::BufferDynamic GetField(CK_ATTRIBUTE_TYPE theType) const;
    void SetField(CK_ATTRIBUTE_TYPE theType, pel::ByteView theValue);
    // A number that is 0, a blank date and an empty time are empty fields.
    CK_ULONG GetNumberField(CK_ATTRIBUTE_TYPE theType) const;
    void SetNumberField(CK_ATTRIBUTE_TYPE theType, CK_ULONG theValue);
    CK_DATE GetDateField(CK_ATTRIBUTE_TYPE theType) const;
    void SetDateField(CK_ATTRIBUTE_TYPE theType, const CK_DATE& theDate);
    ulpk::CreationTime GetTimeField(CK_ATTRIBUTE_TYPE theType) const;
    void SetTimeField(CK_ATTRIBUTE_TYPE theType, const ulpk::CreationTime& theTime);

    /// May read from the token. A private object gives it to the user only.
    qor::SafeBuffer GetLazyValue() const;
    void SetLazyValue(pel::ByteView theValue);

    struct CachedValues {
        qor::SafeBuffer value;
        std::vector<pel::BufferDynamic> fields;  ///< In the order of the types asked for.
    };
    /// The lazy value and some fields, all as they were at one moment, under no lock but the values' own: so nothing
    /// when the value is still on the token, or a change of the token overlapped the reading. As GetLazyValue, it
    /// gives a private object's value to the user only.
    std::optional<CachedValues> ReadCached(std::span<const CK_ATTRIBUTE_TYPE> theFieldTypes) const;

    /// For C_CopyObject: all values, and none of the files.
    void CopyFrom(const TokenStoredObject& theSource);
    std::function<void()> SnapshotValues();
    /// The line of Dump, with the given field as the object's identifier.
    std::string Describe(const char* theIdName, CK_ATTRIBUTE_TYPE theIdType) const;

private:
    struct Values {
        uint32_t flags = kCommonFlags;
        std::map<CK_ATTRIBUTE_TYPE, qor::SafeBuffer> fields;
        LazyData lazy;
        bool isHalfLoaded = false;
        bool isOutdated = false;

        /// An object that has lost one of the common flags never gets it back.
        bool MergeFrom(Values theFresh);
        storage::AttributeRecords ToRecords(const StoredLayout& theLayout) const;
    };

    /// Puts the source in the target only when the two differ, so that an unchanged value keeps its memory.
    template <class Value>
    static bool AssignIfDifferent(Value& theTarget, Value theSource) {
        if (theTarget == theSource) return false;
        theTarget = std::move(theSource);
        return true;
    }

    /// Runs the action on the values, under their lock.
    template <class Action>
    auto ReadValues(Action theAction) const {
        const qor::Guard guard(*mutex_);
        return theAction(std::as_const(values_));
    }
    /// The same for an action that changes them. The copies that are read without the lock follow, even if it throws.
    template <class Action>
    auto ChangeValues(Action theAction) const {
        const qor::Guard guard(*mutex_);
        struct Publish {
            const TokenStoredObject& object;
            ~Publish() {
                object.readableFlags_ = object.values_.flags;
                object.readableIsHalfLoaded_ = object.values_.isHalfLoaded;
            }
        } const publish{*this};
        return theAction(values_);
    }
    Values GetValues() const;
    void SetValues(Values theValues);
    static pel::BufferDynamic FieldOf(const Values& theValues, CK_ATTRIBUTE_TYPE theType);
    /// The token, if the caller may have the lazy value.
    std::shared_ptr<Token> RequireValueAccess() const;
    qor::SafeBuffer LoadLazyValue() const;
    ObjectFiles AllocateFiles(TokenStorage& theStorage) const;

    std::atomic<ObjectFiles> files_;
    std::atomic<bool> isNew_ = true;
    std::atomic<bool> isGone_ = false;
    std::unique_ptr<qor::MutexIntf> mutex_ = qor::NewMutex();
    mutable Values values_;
    // Every operation on the object asks for these, from any session, so they are read without the lock.
    mutable std::atomic<uint32_t> readableFlags_ = kCommonFlags;
    mutable std::atomic<bool> readableIsHalfLoaded_ = false;
};

}  // namespace orb
