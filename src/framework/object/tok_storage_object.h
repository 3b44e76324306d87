// The base of data objects, certificates, keys and domain parameters: every object but a mechanism.
#pragma once

#include <functional>

#include "framework/object/tok_object.h"
#include "pel2/pel/buffer_dynamic.h"

namespace ulpk {

/// How an object came by its present values.
enum class Origin {
    kMade,     ///< by C_CreateObject, or by a mechanism: generated, unwrapped or derived
    kCopied,   ///< by C_CopyObject, with its template applied
    kChanged,  ///< by a C_SetAttributeValue that has succeeded
    kLoaded,   ///< from the token's files
};

/// Getters of all storage objects return copies: another thread may change or refresh the value at any time.
class TokStorageObject : public TokObject {
public:
    Lifetime GetLifetime() const override { return lifetime_; }
    void SetLifetime(Lifetime theLifetime) override { lifetime_ = theLifetime; }
    Privacy GetPrivacy() const override { return privacy_; }
    void SetPrivacy(Privacy thePrivacy) override { privacy_ = thePrivacy; }

    void Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override { Init(theOwner, theTemplate); }
    void Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;
    virtual void InitDefaults() = 0;

    virtual pel::BufferDynamic GetLabel() const = 0;
    virtual void SetLabel(pel::ByteView theLabel) = 0;
    virtual bool IsModifiable() const = 0;
    virtual void SetModifiable(bool theValue) = 0;
    virtual bool IsCopyable() const = 0;
    virtual void SetCopyable(bool theValue) = 0;
    /// The answer of C_GetObjectSize.
    virtual CK_ULONG GetSize() const = 0;

    /// False for an object that could be loaded only in part. It can be listed, read and destroyed, and no more.
    virtual bool IsIntact() const = 0;
    /// A function that puts the present values back.
    virtual std::function<void()> TakeSnapshot() = 0;
    /// Refuses the host's C_DestroyObject while another object depends on this one. A failed call that takes back
    /// what it made does not ask.
    virtual void CheckDestruction() const {}

    /// Every call that makes, copies, changes or loads an object ends here, with the template that it applied (for a
    /// load, what the token's files hold), before a made or changed object is stored. A key settles there what its
    /// history tells, in one place for all those paths.
    virtual void Settle(Origin, const AttributeTemplate&) {}

    /// The number of operations that hold the object; see ObjectUse.
    bool IsInUse() const override { return useCount_ > 0; }
    uint32_t GetUseCount() const { return useCount_; }
    void IncUse() { ++useCount_; }
    void DecUse();

    /// A fresh copy lets its template change CKA_TOKEN, CKA_PRIVATE and CKA_MODIFIABLE.
    bool IsCopying() const { return isCopying_; }
    void EndCopy() { isCopying_ = false; }
    void CopyStoredObjectHeader(const TokStorageObject& theSource);

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }

private:
    std::atomic<uint32_t> useCount_ = 0;
    std::atomic<Lifetime> lifetime_ = Lifetime::kNone;
    std::atomic<Privacy> privacy_ = Privacy::kPublic;
    bool isCopying_ = false;
};

using StorageObjectPtr = std::shared_ptr<TokStorageObject>;

/// Keeps an object alive and in use for as long as it is held.
class ObjectUse {
public:
    ObjectUse() = default;
    explicit ObjectUse(StorageObjectPtr theObject) : object_(std::move(theObject)) {
        if (object_) object_->IncUse();
    }
    ObjectUse(ObjectUse&&) noexcept = default;
    ObjectUse& operator=(ObjectUse theOther) noexcept {
        object_.swap(theOther.object_);
        return *this;
    }
    ~ObjectUse() {
        if (object_) object_->DecUse();
    }

    bool Holds(const TokStorageObject& theObject) const { return object_.get() == &theObject; }

private:
    StorageObjectPtr object_;
};

}  // namespace ulpk
