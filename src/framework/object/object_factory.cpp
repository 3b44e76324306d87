// Choosing the class of a new object.
#include "framework/object/object_factory.h"

#include <utility>

namespace ulpk {
namespace {

constinit ObjectFactory* g_factory = nullptr;

}  // namespace

ObjectFactory& ObjectFactory::Instance() {
    if (g_factory == nullptr) g_factory = new ObjectFactory;
    return *g_factory;
}

void ObjectFactory::Destroy() {
    delete std::exchange(g_factory, nullptr);
}

void ObjectFactory::Register(CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType, Predicate thePredicate,
                             Creator theCreator) {
    Instance().Add(theClass, theKeyType, thePredicate, theCreator);
}

uint64_t ObjectFactory::MakeKey(CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType) {
    return (uint64_t{theClass} << 32) | static_cast<uint32_t>(theKeyType);
}

void ObjectFactory::Add(CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType, Predicate thePredicate, Creator theCreator) {
    inOrder_.push_back({thePredicate, theCreator});
    byKey_.emplace(MakeKey(theClass, theKeyType), inOrder_.back());
}

bool ObjectFactory::HasKeyTypes(CK_OBJECT_CLASS theClass) const {
    const auto firstKeyType = byKey_.lower_bound(MakeKey(theClass, 1));
    return firstKeyType != byKey_.end() && firstKeyType->first >> 32 == theClass;
}

StorageObjectPtr ObjectFactory::Create(const AttributeTemplate& theTemplate) const {
    std::optional<CK_OBJECT_CLASS> classWithKeyType;
    if (const AttributeHolder* objectClass = theTemplate.Find(CKA_CLASS)) {
        const std::optional<CK_KEY_TYPE> keyType = theTemplate.FindULong(CKA_KEY_TYPE);
        const auto exact = byKey_.find(MakeKey(objectClass->GetULong(), keyType.value_or(0)));
        if (exact == byKey_.end() && keyType) classWithKeyType = objectClass->GetULong();
        if (exact != byKey_.end() && exact->second.accepts(theTemplate)) return exact->second.create();
    }
    for (const Entry& entry : inOrder_) {
        if (entry.accepts(theTemplate)) return entry.create();
    }
    // A key type that no class of keys knows is what is wrong, not a missing attribute.
    Require(!classWithKeyType || !HasKeyTypes(*classWithKeyType), CKR_ATTRIBUTE_VALUE_INVALID);
    return nullptr;
}

bool NamesClassAndKeyType(const AttributeTemplate& theTemplate, CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType) {
    return theTemplate.FindULong(CKA_CLASS) == theClass && theTemplate.FindULong(CKA_KEY_TYPE) == theKeyType;
}

}  // namespace ulpk
