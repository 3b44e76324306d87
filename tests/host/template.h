// Attribute templates that own their values: Template{{CKA_CLASS, CKO_DATA}, {CKA_LABEL, "note"}, {CKA_TOKEN, false}}.
#pragma once

#include <concepts>
#include <cstring>
#include <string_view>
#include <vector>

#include "cryptoki/cryptoki.h"

namespace test {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(std::string_view theText) {
    return {theText.begin(), theText.end()};
}

/// The bytes of a number, a pointer or a structure, as the host holds them.
template <class T>
Bytes BytesOf(const T& theValue) {
    Bytes bytes(sizeof theValue);
    std::memcpy(bytes.data(), &theValue, sizeof theValue);
    return bytes;
}

struct Attribute {
    Attribute(CK_ATTRIBUTE_TYPE theType, Bytes theValue) : type(theType), bytes(std::move(theValue)) {}
    Attribute(CK_ATTRIBUTE_TYPE theType, const char* theText) : Attribute(theType, ToBytes(theText)) {}
    Attribute(CK_ATTRIBUTE_TYPE theType, std::same_as<bool> auto theFlag)
        : Attribute(theType, BytesOf<CK_BBOOL>(theFlag)) {}
    Attribute(CK_ATTRIBUTE_TYPE theType, CK_ULONG theNumber) : Attribute(theType, BytesOf(theNumber)) {}

    CK_ATTRIBUTE_TYPE type;
    Bytes bytes;
};

class Template {
public:
    Template() = default;
    Template(std::initializer_list<Attribute> theAttributes) : attributes_(theAttributes) {}

    /// A copy in which the other's attributes are added, or replace those of the same type.
    Template With(const Template& theOther) const;
    Template Without(CK_ATTRIBUTE_TYPE theType) const;

    /// For a C_* call. Never null, and valid until the next call of Data.
    CK_ATTRIBUTE* Data() const;
    CK_ULONG Count() const { return static_cast<CK_ULONG>(attributes_.size()); }
    auto begin() const { return attributes_.begin(); }
    auto end() const { return attributes_.end(); }

private:
    std::vector<Attribute> attributes_;
    mutable std::vector<CK_ATTRIBUTE> records_;
};

}  // namespace test
