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
    AddMissing(std::span(&theHolder, 1));
}

void AttributeTemplate::AddMissing(std::span<AttributeHolder> theHolders) {
    size_t added = 0;
    for (size_t index = 0; index < theHolders.size(); ++index) {
        AttributeHolder& holder = theHolders[index];
        // The entry already there wins, and so does the first of two that the batch gives.
        holder.SetUsed(Has(holder.GetType()) || FindUnused(theHolders.first(index), holder.GetType()) != nullptr);
        added += holder.IsUsed() ? 0 : 1;
    }
    AddUnused(theHolders, added);
}

void AttributeTemplate::Override(AttributeHolder theHolder) {
    Override(std::span(&theHolder, 1));
}

void AttributeTemplate::Override(std::span<AttributeHolder> theHolders) {
    size_t added = 0;
    for (size_t index = 0; index < theHolders.size(); ++index) {
        AttributeHolder& holder = theHolders[index];
        // Records read from the token may name a type twice: the later replaces the earlier, as in two calls.
        AttributeHolder* same = Find(holder.GetType());
        if (same == nullptr) same = FindUnused(theHolders.first(index), holder.GetType());
        holder.SetUsed(false);
        if (same != nullptr) {
            same->MoveFrom(holder);
            holder.SetUsed(true);
        } else {
            ++added;
        }
    }
    AddUnused(theHolders, added);
}

void AttributeTemplate::AddCreationDefaults(CK_OBJECT_CLASS theClass) {
    // PKCS#11 would make a session object by default; hosts of this module rely on a token object.
    AttributeHolder defaults[] = {
        AttributeHolder::OfBool(CKA_TOKEN, true),
        AttributeHolder::OfBool(CKA_MODIFIABLE, true),
        AttributeHolder::OfBool(CKA_PRIVATE, theClass == CKO_PRIVATE_KEY || theClass == CKO_SECRET_KEY),
    };
    AddMissing(defaults);
}

AttributeHolder* AttributeTemplate::FindUnused(std::span<AttributeHolder> theHolders, CK_ATTRIBUTE_TYPE theType) {
    const auto found = std::ranges::find_if(
        theHolders, [&](const AttributeHolder& holder) { return !holder.IsUsed() && holder.GetType() == theType; });
    return found != theHolders.end() ? &*found : nullptr;
}

void AttributeTemplate::AddUnused(std::span<AttributeHolder> theHolders, size_t theAdded) {
    if (theAdded == 0) return;
    if (holders_.capacity() >= holders_.size() + theAdded) {
        AppendUnused(theHolders);
    } else {
        GrowAndAppend(theHolders, theAdded);
    }
}

void AttributeTemplate::AppendUnused(std::span<AttributeHolder> theHolders) {
    for (AttributeHolder& holder : theHolders) {
        if (!holder.IsUsed()) holders_.emplace_back(std::move(holder));
    }
}

void AttributeTemplate::GrowAndAppend(std::span<AttributeHolder> theHolders, size_t theAdded) {
    // The present entries move, in their order, into a new array with room to spare; the old one is freed.
    holders_.reserve(NewCapacity(holders_.size() + theAdded));
    AppendUnused(theHolders);
}

}  // namespace ulpk
