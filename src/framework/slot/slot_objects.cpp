// A slot's object table, and the destruction of objects.
#include "framework/best_effort.h"
#include "framework/slot/slot.h"
#include "platform/fork.h"

namespace ulpk {
namespace {

// Nothing to destroy at exit: a host may still call after the static destructors have run.
constinit HandleCounter g_objectHandles;
const platform::HeldAcrossForks g_objectHandlesAcrossForks(g_objectHandles.GetLock(), platform::ForkOrder::kInner);

}  // namespace

HandleCounter& Slot::ObjectHandles() {
    return g_objectHandles;
}

CK_OBJECT_HANDLE Slot::AddObject(const ObjectPtr& theObject) {
    const CK_OBJECT_HANDLE handle = objects_.Add(theObject, &TokObject::SetObjectHandle);
    OnObjectAdded(theObject);
    return handle;
}

void Slot::RemoveObject(CK_OBJECT_HANDLE theHandle) {
    if (const ObjectPtr object = objects_.Remove(theHandle)) OnObjectRemoved(*object);
}

void Slot::RemoveAllObjects() {
    ++removals_;
    for (const ObjectPtr& object : objects_.TakeAll()) OnObjectRemoved(*object);
}

void Slot::ForEachObject(const ObjectPredicate& thePredicate, const FindCriteria*) {
    objects_.ForEach(std::cref(thePredicate));
}

void Slot::DestroyObject(CK_OBJECT_HANDLE theHandle, bool theCommit) {
    const ObjectPtr object = FindObject(theHandle);
    if (!object) return;
    if (object->IsInUse()) {
        DeferObjectDestruction(theHandle);
    } else {
        DestroyUnusedObject(*object, theCommit);
    }
}

void Slot::DestroyUnusedObject(TokObject& theObject, bool theCommit) {
    RemoveObject(theObject.GetObjectHandle());
    if (const TokenPtr token = theCommit ? theObject.GetOwner() : nullptr) token->Commit(true);
}

void Slot::DeferObjectDestruction(CK_OBJECT_HANDLE theHandle) {
    const qor::Guard guard(*deferredMutex_);
    deferred_.push_back(theHandle);
    hasDeferred_ = true;
}

std::vector<CK_OBJECT_HANDLE> Slot::TakeDeferred() {
    const qor::Guard guard(*deferredMutex_);
    hasDeferred_ = false;
    return std::exchange(deferred_, {});
}

void Slot::RetryDeferredDestructions() {
    if (!hasDeferred_) return;
    for (const CK_OBJECT_HANDLE handle : TakeDeferred()) {
        const ObjectPtr object = FindObject(handle);
        if (!object) continue;
        // The call that happens to run the retry has nothing to do with this object, and must not fail for it. An
        // object that the token would not let go waits for the next retry.
        if (object->IsInUse() || Attempt([&] { DestroyDeferredObject(*object); }) != CKR_OK)
            DeferObjectDestruction(handle);
    }
}

}  // namespace ulpk
