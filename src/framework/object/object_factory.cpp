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

StorageObjectPtr ObjectFactory::Create(const AttributeTemplate& theTemplate) const {
    if (const AttributeHolder* objectClass = theTemplate.Find(CKA_CLASS)) {
        const CK_KEY_TYPE keyType = theTemplate.FindULong(CKA_KEY_TYPE).value_or(0);
        const auto exact = byKey_.find(MakeKey(objectClass->GetULong(), keyType));
        if (exact != byKey_.end() && exact->second.accepts(theTemplate)) return exact->second.create();
    }
    for (const Entry& entry : inOrder_) {
        if (entry.accepts(theTemplate)) return entry.create();
    }
    return nullptr;
}

bool NamesClassAndKeyType(const AttributeTemplate& theTemplate, CK_OBJECT_CLASS theClass, CK_KEY_TYPE theKeyType) {
    return theTemplate.FindULong(CKA_CLASS) == theClass && theTemplate.FindULong(CKA_KEY_TYPE) == theKeyType;
}

}  // namespace ulpk
