// What the token's domain-parameter classes share: they are always local, and can be neither changed nor copied.
#pragma once

#include "token/stored/stored_object.h"

namespace orb {

inline constexpr uint32_t kDomainParamsFlags = kCommonFlags | kFlagLocal;

template <class Generic>
class StoredDomainParams : public StoredObject<Generic> {
public:
    StoredDomainParams() {
        this->SetFlag(kFlagLocal, true);
        this->SetFlag(kFlagModifiable, false);
        this->SetFlag(kFlagCopyable, false);
    }

    bool IsLocal() const override { return true; }
    void SetLocal(bool) override {}
    void SetModifiable(bool) override {}
    void SetCopyable(bool) override { throw ulpk::Exception(CKR_ATTRIBUTE_READ_ONLY); }
    ulpk::ObjectPtr Copy() const override { return nullptr; }

protected:
    /// The flag word yields two attributes that are refused in a host's template.
    void InitFromStored(ulpk::AttributeTemplate& theStored) override {
        theStored.Take(CKA_COPYABLE);
        theStored.Take(CKA_LOCAL);
        TokenStoredObject::InitFromStored(theStored);
    }
};

}  // namespace orb
