// The language in which an object class states its attributes. Each class has a table of rules; TokObject walks the
// tables of a class and its bases to read, initialise, change and match. A typical row:
//
//     Attribute<&TokKey::IsDerive, &TokKey::SetDerive>(CKA_DERIVE).ReadOnly()
#pragma once

#include <algorithm>
#include <span>
#include <type_traits>

#include "cryptoki/exception.h"
#include "framework/object/attribute_holder.h"

namespace ulpk {

class TokObject;

/// What one class does with one attribute type. A null action leaves that matter to the base classes.
struct AttributeRule {
    using Read = CK_RV (*)(const TokObject&, AttributeHolder&);
    using Init = void (*)(TokObject&, const AttributeHolder&);
    using Change = CK_RV (*)(TokObject&, const AttributeHolder&);
    using Match = bool (*)(const TokObject&, const AttributeHolder&);

    CK_ATTRIBUTE_TYPE type = 0;
    Read read = nullptr;      ///< C_GetAttributeValue
    Init init = nullptr;      ///< creation, and loading from the token
    Change change = nullptr;  ///< C_SetAttributeValue, and the template of C_CopyObject
    Match match = nullptr;    ///< C_FindObjectsInit; when null, the search passes over the entry
    bool isListed = true;     ///< the answer of IsAttributeSupported

    constexpr AttributeRule OnRead(Read theRead) const { return {type, theRead, init, change, match, isListed}; }
    constexpr AttributeRule OnInit(Init theInit) const { return {type, read, theInit, change, match, isListed}; }
    constexpr AttributeRule OnChange(Change theChange) const { return {type, read, init, theChange, match, isListed}; }
    constexpr AttributeRule OnMatch(Match theMatch) const { return {type, read, init, change, theMatch, isListed}; }
    constexpr AttributeRule Unlisted() const { return {type, read, init, change, match, false}; }

    template <CK_RV Code>
    constexpr AttributeRule RefusedAtInit() const {
        return OnInit([](TokObject&, const AttributeHolder&) { throw Exception(Code); });
    }
    template <CK_RV Code>
    constexpr AttributeRule RefusedAtChange() const {
        return OnChange([](TokObject&, const AttributeHolder&) { return Code; });
    }
    constexpr AttributeRule ReadOnly() const { return RefusedAtChange<CKR_ATTRIBUTE_READ_ONLY>(); }
    constexpr AttributeRule IgnoredAtInit() const {
        return OnInit([](TokObject&, const AttributeHolder&) {});
    }
    constexpr AttributeRule IgnoredInSearch() const { return OnMatch(nullptr); }
    constexpr AttributeRule NeverMatching() const {
        return OnMatch([](const TokObject&, const AttributeHolder&) { return false; });
    }
};

/// The rules that one class adds, and those of its base.
struct AttributeLevel {
    std::span<const AttributeRule> rules;
    const AttributeLevel* base = nullptr;
};

/// The building blocks of rules. An accessor's C++ type chooses the PKCS#11 form of the value.
namespace rule {

template <class Accessor>
struct AccessorTraits;
template <class C, class V>
struct AccessorTraits<V (C::*)() const> {
    using Class = C;
    using Value = std::remove_cvref_t<V>;
};
template <class C, class V>
struct AccessorTraits<void (C::*)(V)> : AccessorTraits<V (C::*)() const> {};

template <auto Accessor>
using ClassOf = typename AccessorTraits<decltype(Accessor)>::Class;
template <auto Accessor, class T>
constexpr bool kHasForm = std::is_same_v<typename AccessorTraits<decltype(Accessor)>::Value, T>;

template <auto Getter>
decltype(auto) Get(const TokObject& theObject) {
    return (static_cast<const ClassOf<Getter>&>(theObject).*Getter)();
}

/// The entry's value in the form of the accessor.
template <auto Accessor>
auto ValueOf(const AttributeHolder& theEntry) {
    if constexpr (kHasForm<Accessor, bool>) {
        return theEntry.GetBool();
    } else if constexpr (kHasForm<Accessor, CK_ULONG>) {
        return theEntry.GetULong();
    } else if constexpr (kHasForm<Accessor, CK_DATE>) {
        return theEntry.GetDate();
    } else {
        return theEntry.GetBuffer();
    }
}

template <auto Getter>
CK_RV Read(const TokObject& theObject, AttributeHolder& theEntry) {
    if constexpr (kHasForm<Getter, bool>) {
        return theEntry.PutBool(Get<Getter>(theObject));
    } else if constexpr (kHasForm<Getter, CK_ULONG>) {
        return theEntry.PutULong(Get<Getter>(theObject));
    } else if constexpr (kHasForm<Getter, CK_DATE>) {
        return theEntry.PutDate(Get<Getter>(theObject));
    } else {
        return theEntry.PutBuffer(Get<Getter>(theObject));
    }
}

template <auto Getter>
bool Equals(const TokObject& theObject, const AttributeHolder& theEntry) {
    const auto wanted = ValueOf<Getter>(theEntry);
    if constexpr (kHasForm<Getter, bool> || kHasForm<Getter, CK_ULONG>) {
        return wanted == Get<Getter>(theObject);
    } else if constexpr (kHasForm<Getter, CK_DATE>) {
        return DatesEqual(wanted, Get<Getter>(theObject));
    } else {
        return std::ranges::equal(wanted, Get<Getter>(theObject));
    }
}

template <auto Setter>
void Set(TokObject& theObject, const AttributeHolder& theEntry) {
    (static_cast<ClassOf<Setter>&>(theObject).*Setter)(ValueOf<Setter>(theEntry));
}

template <auto Setter>
CK_RV Change(TokObject& theObject, const AttributeHolder& theEntry) {
    Set<Setter>(theObject, theEntry);
    return CKR_OK;
}

}  // namespace rule

/// An attribute that can be read and searched for.
template <auto Getter>
constexpr AttributeRule Attribute(CK_ATTRIBUTE_TYPE theType) {
    return AttributeRule{theType}.OnRead(rule::Read<Getter>).OnMatch(rule::Equals<Getter>);
}

/// An attribute that can also be given at creation and changed later.
template <auto Getter, auto Setter>
constexpr AttributeRule Attribute(CK_ATTRIBUTE_TYPE theType) {
    return Attribute<Getter>(theType).OnInit(rule::Set<Setter>).OnChange(rule::Change<Setter>);
}

}  // namespace ulpk
