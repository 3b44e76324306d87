// What the token asks of the algorithms, which lie above it.
#pragma once

#include "framework/object/tok_storage_object.h"
#include "token/storage/file_ids.h"

namespace orb {

class Token;

class Catalogue {
public:
    /// Fills the object factory.
    virtual void RegisterObjectClasses() const = 0;
    /// Gives Token::RegisterMechanism each mechanism that the token supports.
    virtual void BuildMechanismList(Token& theToken) const = 0;
    /// Gives Token::AddBuiltInObject each set of domain parameters that the token supports.
    virtual void BuildDomainParameters(Token& theToken) const = 0;
    /// An empty object of the class that an index record names, or null.
    virtual ulpk::StorageObjectPtr NewStoredObject(StoredKind theKind) const = 0;

protected:
    ~Catalogue() = default;
};

}  // namespace orb
