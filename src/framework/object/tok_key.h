// The base of every key. It decides the attribute policy; the token's classes hold the values.
#pragma once

#include "framework/object/tok_storage_object.h"

namespace ulpk {

using MechanismList = std::span<const CK_MECHANISM_TYPE>;

class TokKey : public TokStorageObject {
public:
    virtual CK_KEY_TYPE GetKeyType() const = 0;
    virtual pel::BufferDynamic GetId() const = 0;
    virtual void SetId(pel::ByteView theId) = 0;
    virtual CK_DATE GetStartDate() const = 0;
    virtual void SetStartDate(const CK_DATE& theDate) = 0;
    virtual CK_DATE GetEndDate() const = 0;
    virtual void SetEndDate(const CK_DATE& theDate) = 0;
    virtual CreationTime GetCreationTime() const = 0;
    virtual void SetCreationTime(const CreationTime& theTime) = 0;
    virtual bool IsDerive() const = 0;
    virtual void SetDerive(bool theValue) = 0;
    virtual bool IsLocal() const = 0;
    virtual void SetLocal(bool theValue) = 0;
    virtual CK_MECHANISM_TYPE GetKeyGenMechanism() const = 0;
    virtual void SetKeyGenMechanism(CK_MECHANISM_TYPE theMechanism) = 0;
    virtual bool IsExtractable() const = 0;

    virtual MechanismList GetAllowedMechanisms() const = 0;
    bool AllowsMechanism(CK_MECHANISM_TYPE theMechanism) const;
    /// Turns on what a key of the class may do when its creation template names no usage.
    virtual void SetDefaultUsage() = 0;
    /// Would identify the key in a saved operation state. No key has one.
    virtual pel::BufferDynamic GetFingerprint() const;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }

    /// The Init of a creation from the host's template, followed by the default usage if that template names none.
    void InitWithDefaultUsage(const TokenPtr& theOwner, AttributeTemplate& theTemplate);
};

using KeyPtr = std::shared_ptr<TokKey>;

/// The key as an object of the class that an operation needs, or CKR_KEY_TYPE_INCONSISTENT.
template <class Key>
std::shared_ptr<Key> CastKey(const KeyPtr& theKey) {
    auto key = std::dynamic_pointer_cast<Key>(theKey);
    Require(key != nullptr, CKR_KEY_TYPE_INCONSISTENT);
    return key;
}

}  // namespace ulpk
