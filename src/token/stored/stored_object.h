// Joins a generic object class, which knows the attribute rules, with the stored half, which holds the values.
#pragma once

#include "token/stored/token_stored_object.h"
#include "token/token.h"

namespace orb {

template <class Generic>
class StoredObject : public Generic, public TokenStoredObject {
public:
    void InitDefaults() override {}
    pel::BufferDynamic GetLabel() const override { return GetField(CKA_LABEL); }
    void SetLabel(pel::ByteView theLabel) override { SetField(CKA_LABEL, theLabel); }
    bool IsModifiable() const override { return GetFlag(kFlagModifiable); }
    void SetModifiable(bool theValue) override { SetFlag(kFlagModifiable, theValue); }
    bool IsCopyable() const override { return GetFlag(kFlagCopyable); }
    void SetCopyable(bool theValue) override { SetFlag(kFlagCopyable, theValue); }
    CK_ULONG GetSize() const override { return GetStoredSize(&RequireToken()->GetStorage()); }
    bool IsIntact() const override { return !IsHalfLoaded(); }
    std::function<void()> TakeSnapshot() override { return SnapshotValues(); }

protected:
    const ulpk::TokStorageObject& AsObject() const override { return *this; }

    /// The body of Copy for the concrete class Derived.
    template <class Derived>
    std::shared_ptr<Derived> CopyAs() const {
        auto copy = std::make_shared<Derived>();
        StoredObject& target = *copy;
        target.CopyStoredObjectHeader(*this);
        target.CopyFrom(*this);
        return copy;
    }
};

}  // namespace orb
