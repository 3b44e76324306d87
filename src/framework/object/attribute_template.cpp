// Building, searching and completing a template.
#include "framework/object/attribute_template.h"

#include <algorithm>
#include <utility>

#include "cryptoki/exception.h"

namespace ulpk {

AttributeTemplate AttributeTemplate::Wrap(CK_ATTRIBUTE* theRecords, CK_ULONG theCount) {
    AttributeTemplate result;
    if (theRecords == nullptr || theCount == 0) return result;
    result.holders_.reserve(NewCapacity(theCount));
    for (CK_ATTRIBUTE& record : std::span(theRecords, theCount)) {
        Require(!result.Has(record.type), CKR_TEMPLATE_INCONSISTENT);
        result.holders_.emplace_back().SetBorrowed(&record);
    }
    return result;
}

AttributeTemplate AttributeTemplate::WrapInput(CK_ATTRIBUTE* theRecords, CK_ULONG theCount) {
    AttributeTemplate result = Wrap(theRecords, theCount);
    for (const AttributeHolder& entry : result) entry.GetBuffer();
    return result;
}

const AttributeHolder* AttributeTemplate::Find(CK_ATTRIBUTE_TYPE theType) const {
    const auto found = std::ranges::find(holders_, theType, &AttributeHolder::GetType);
    return found != holders_.end() ? &*found : nullptr;
}

AttributeHolder* AttributeTemplate::Find(CK_ATTRIBUTE_TYPE theType) {
    return const_cast<AttributeHolder*>(std::as_const(*this).Find(theType));
}

const AttributeHolder* AttributeTemplate::Take(CK_ATTRIBUTE_TYPE theType) {
    AttributeHolder* entry = Find(theType);
    if (entry != nullptr) entry->SetUsed(true);
    return entry;
}

std::optional<bool> AttributeTemplate::FindBool(CK_ATTRIBUTE_TYPE theType) const {
    const AttributeHolder* entry = Find(theType);
    return entry != nullptr ? std::optional(entry->GetBool()) : std::nullopt;
}

std::optional<CK_ULONG> AttributeTemplate::FindULong(CK_ATTRIBUTE_TYPE theType) const {
    const AttributeHolder* entry = Find(theType);
    return entry != nullptr ? std::optional(entry->GetULong()) : std::nullopt;
}

pel::ByteView AttributeTemplate::FindBytes(CK_ATTRIBUTE_TYPE theType) const {
    const AttributeHolder* entry = Find(theType);
    return entry != nullptr ? entry->GetBuffer() : pel::ByteView();
}

bool AttributeTemplate::HasUsageAttribute() const {
    return std::ranges::any_of(holders_, [](const AttributeHolder& entry) {
        return entry.GetType() >= CKA_ENCRYPT && entry.GetType() <= CKA_DERIVE;
    });
}

void AttributeTemplate::ClearUsed() {
    for (AttributeHolder& entry : holders_) entry.SetUsed(false);
}

void AttributeTemplate::AddMissing(AttributeHolder theHolder) {
    if (!Has(theHolder.GetType())) AppendUnused(std::move(theHolder));
}

void AttributeTemplate::AddMissing(std::span<AttributeHolder> theHolders) {
    for (AttributeHolder& holder : theHolders) AddMissing(std::move(holder));
}

void AttributeTemplate::Override(AttributeHolder theHolder) {
    if (AttributeHolder* entry = Find(theHolder.GetType())) {
        entry->MoveFrom(theHolder);
        entry->SetUsed(false);
    } else {
        AppendUnused(std::move(theHolder));
    }
}

void AttributeTemplate::Override(std::span<AttributeHolder> theHolders) {
    for (AttributeHolder& holder : theHolders) Override(std::move(holder));
}

void AttributeTemplate::AddCreationDefaults(CK_OBJECT_CLASS theClass) {
    // PKCS#11 would make a session object by default; hosts of this module rely on a token object.
    AddMissing(AttributeHolder::OfBool(CKA_TOKEN, true));
    AddMissing(AttributeHolder::OfBool(CKA_MODIFIABLE, true));
    AddMissing(AttributeHolder::OfBool(CKA_PRIVATE, theClass == CKO_PRIVATE_KEY || theClass == CKO_SECRET_KEY));
}

void AttributeTemplate::AppendUnused(AttributeHolder theHolder) {
    if (holders_.size() == holders_.capacity()) holders_.reserve(NewCapacity(holders_.size() + 1));
    holders_.emplace_back(std::move(theHolder)).SetUsed(false);
}

}  // namespace ulpk
