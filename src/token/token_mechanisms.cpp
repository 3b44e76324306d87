// The objects that a token shows without storing them: its mechanisms and its built-in domain parameters.
#include <algorithm>

#include "framework/best_effort.h"
#include "token/slot.h"
#include "token/token.h"

namespace orb {

void Token::LoadMechanisms() {
    const qor::Guard guard(GetMutex());
    ForgetListings();
    // What was registered before a failure stays. A token that does not answer is not ready, and the slot's next
    // look at it tries again.
    const CK_RV result = ulpk::Attempt([this] {
        if (!IsTokenInitialized()) return;
        catalogue_.BuildMechanismList(*this);
        catalogue_.BuildDomainParameters(*this);
    });
    areMechanismsLoaded_ = result == CKR_OK && GetMechanismCount() != 0;
    // A search must not go without the built-in parameters for want of a handle, though: it fails.
    ulpk::Require(result != CKR_HOST_MEMORY, result);
}

void Token::RegisterMechanism(const ulpk::MechanismPtr& theMechanism) {
    const std::shared_ptr<Slot> slot = RequireSlot();
    if (const ulpk::MechanismPtr old = GetMechanism(theMechanism->GetType()))
        slot->DestroyObject(old->GetObjectHandle(), false);
    theMechanism->SetOwner(shared_from_this());
    slot->AddObject(theMechanism);
    const qor::Guard guard(*mechanismsMutex_);
    mechanisms_[theMechanism->GetType()] = theMechanism;
}

bool Token::FindDomainParams(CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType, pel::ByteView theLabel) const {
    bool isFound = false;
    const auto look = [&](const ulpk::ObjectPtr& object) {
        const auto* params =
            object->GetClass() == theClass ? dynamic_cast<const ulpk::TokDomainParams*>(object.get()) : nullptr;
        isFound =
            params != nullptr && params->GetKeyType() == theKeyType && std::ranges::equal(params->GetLabel(), theLabel);
        return !isFound;
    };
    RequireSlot()->ForEachObject(look, nullptr);
    return isFound;
}

void Token::InitBuiltInObject(ulpk::TokDomainParams& theObject) {
    theObject.SetOwner(shared_from_this());
    theObject.SetLocal(true);
    theObject.SetPrivacy(ulpk::Privacy::kPublic);
    theObject.SetModifiable(false);
    theObject.SetLifetime(ulpk::Lifetime::kBuiltIn);
}

void Token::AddBuiltInObject(const std::shared_ptr<ulpk::TokDomainParams>& theObject) {
    if (FindDomainParams(theObject->GetClass(), theObject->GetKeyType(), theObject->GetLabel())) return;
    InitBuiltInObject(*theObject);
    RequireSlot()->AddObject(theObject);
}

size_t Token::GetMechanismCount() const {
    const qor::Guard guard(*mechanismsMutex_);
    return mechanisms_.size();
}

void Token::GetMechanismList(std::span<CK_MECHANISM_TYPE> theList) const {
    const qor::Guard guard(*mechanismsMutex_);
    if (theList.size() < mechanisms_.size()) throw ulpk::BufferTooSmallException(CKR_BUFFER_TOO_SMALL);
    std::ranges::fill(theList, 0);
    std::ranges::transform(mechanisms_, theList.begin(), [](const auto& entry) { return entry.first; });
}

ulpk::MechanismPtr Token::GetMechanism(CK_MECHANISM_TYPE theType) const {
    {
        const qor::Guard guard(*mechanismsMutex_);
        if (const auto found = mechanisms_.find(theType); found != mechanisms_.end()) return found->second;
    }
    // A probe on another thread that finds the token gone drops its mechanisms under a call that has passed its
    // checks. That call must not tell its host that the token lacks the mechanism.
    storage_.RequireConnected();
    return nullptr;
}

void Token::FillMechanismInfo(CK_MECHANISM_TYPE theType, CK_MECHANISM_INFO& theInfo) const {
    const ulpk::MechanismPtr mechanism = GetMechanism(theType);
    if (!mechanism) throw ulpk::Exception(CKR_MECHANISM_INVALID, "Token::FillMechanismInfo - mechanism not found");
    theInfo = mechanism->GetMechanismInfo();
}

}  // namespace orb
