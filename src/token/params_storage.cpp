// Registering and looking up named S-boxes.
#include "token/params_storage.h"

#include "pel2/pel/encoding.h"

namespace orb {

std::string ParamsStorage::MakeKey(CK_KEY_TYPE theKeyType, pel::ByteView theId) {
    return std::to_string(theKeyType) + ":" + pel::BufferToHexString(theId);
}

void ParamsStorage::Add(pel::ByteView theId, CK_KEY_TYPE theKeyType, pel::ByteView theValue) {
    const qor::Guard guard(*mutex_);
    ++items_.try_emplace(MakeKey(theKeyType, theId), ParamItem{pel::BufferDynamic(theValue)}).first->second.useCount;
}

std::optional<ParamsStorage::ParamItem> ParamsStorage::Find(const std::string& theKey) const {
    const qor::Guard guard(*mutex_);
    const auto found = items_.find(theKey);
    return found != items_.end() ? std::optional(found->second) : std::nullopt;
}

pel::BufferDynamic ParamsStorage::Lookup(pel::ByteView theId, CK_KEY_TYPE theKeyType) const {
    const std::optional<ParamItem> item = Find(MakeKey(theKeyType, theId));
    return item ? item->value : pel::BufferDynamic(EmptyGostParamsBuffer);
}

void ParamsStorage::Clear() {
    const qor::Guard guard(*mutex_);
    items_.clear();
}

}  // namespace orb
