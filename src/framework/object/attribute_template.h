// A view of the host's CK_ATTRIBUTE array, to which the module can add entries of its own.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "framework/object/attribute_holder.h"

namespace ulpk {

/// Holds each attribute type at most once. Adding entries invalidates pointers to the present ones.
class AttributeTemplate {
public:
    /// Borrows the host's records. A type given twice is CKR_TEMPLATE_INCONSISTENT.
    static AttributeTemplate Wrap(CK_ATTRIBUTE* theRecords, CK_ULONG theCount);
    /// Wrap for a template whose values are read: an entry with a length must have a value.
    static AttributeTemplate WrapInput(CK_ATTRIBUTE* theRecords, CK_ULONG theCount);

    AttributeHolder* begin() { return holders_.data(); }
    AttributeHolder* end() { return begin() + holders_.size(); }
    const AttributeHolder* begin() const { return holders_.data(); }
    const AttributeHolder* end() const { return begin() + holders_.size(); }
    const AttributeHolder* End() const { return end(); }

    /// The entry of that type, or null.
    AttributeHolder* Find(CK_ATTRIBUTE_TYPE theType);
    const AttributeHolder* Find(CK_ATTRIBUTE_TYPE theType) const;
    /// Find, and marks the entry as used.
    const AttributeHolder* Take(CK_ATTRIBUTE_TYPE theType);
    bool Has(CK_ATTRIBUTE_TYPE theType) const { return Find(theType) != nullptr; }
    std::optional<bool> FindBool(CK_ATTRIBUTE_TYPE theType) const;
    std::optional<CK_ULONG> FindULong(CK_ATTRIBUTE_TYPE theType) const;
    /// The value of that type; empty when there is no such entry.
    pel::ByteView FindBytes(CK_ATTRIBUTE_TYPE theType) const;
    bool IsTrue(CK_ATTRIBUTE_TYPE theType) const { return FindBool(theType).value_or(false); }

    bool HasUsageAttribute() const;
    bool HasSensitive() const { return Has(CKA_SENSITIVE); }
    void ClearUsed();

    /// Appends the entry unless the template has one of its type.
    void AddMissing(AttributeHolder theHolder);
    void AddMissing(std::span<AttributeHolder> theHolders);
    /// Replaces the entry of the same type where it stands, or appends.
    void Override(AttributeHolder theHolder);
    void Override(std::span<AttributeHolder> theHolders);
    void AddCreationDefaults(CK_OBJECT_CLASS theClass);

private:
    /// Leaves room for the usual additions: the creation defaults and a few generated values.
    static constexpr size_t NewCapacity(size_t theCount) { return theCount + 8; }
    /// The first of the holders whose used mark is clear and whose type is that, or null.
    static AttributeHolder* FindUnused(std::span<AttributeHolder> theHolders, CK_ATTRIBUTE_TYPE theType);
    /// Appends the holders whose used mark is clear, of which there are theAdded.
    void AddUnused(std::span<AttributeHolder> theHolders, size_t theAdded);
    /// Moves them after the last entry, where the array has room for them.
    void AppendUnused(std::span<AttributeHolder> theHolders);
    /// The same, into a new array of the entries, the added ones and room to spare.
    void GrowAndAppend(std::span<AttributeHolder> theHolders, size_t theAdded);

    std::vector<AttributeHolder> holders_;
};

}  // namespace ulpk
