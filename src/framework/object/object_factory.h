// The process-wide registry through which the framework makes objects of classes that it does not know.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "framework/object/tok_storage_object.h"

namespace ulpk {

/// Filled by C_Initialize, destroyed by C_Finalize, and only read in between.
class ObjectFactory {
public:
    using Predicate = bool (*)(const AttributeTemplate&);
    using Creator = StorageObjectPtr (*)();

    static ObjectFactory& Instance();
    static void Destroy();
    static void Register(CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType, Predicate thePredicate, Creator theCreator);
    static uint64_t MakeKey(CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType);

    void Add(CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType, Predicate thePredicate, Creator theCreator);
    /// A new, empty object of the first class that accepts the template, or null. A key type that no class of the
    /// template's kind has is refused.
    StorageObjectPtr Create(const AttributeTemplate& theTemplate) const;

private:
    /// Some class of this kind has a key type: keys and domain parameters.
    bool HasKeyTypes(CK_OBJECT_CLASS theClass) const;

    struct Entry {
        Predicate accepts;
        Creator create;
    };

    std::vector<Entry> inOrder_;
    std::map<uint64_t, Entry> byKey_;
};

/// The usual predicate: the template names exactly this class and this key type.
bool NamesClassAndKeyType(const AttributeTemplate& theTemplate, CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType);

}  // namespace ulpk
