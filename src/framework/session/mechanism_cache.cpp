// Finding and replacing a session's mechanism clones.
#include "framework/session/mechanism_cache.h"

#include <algorithm>

namespace ulpk {

// Looks clones up by type in a fixed array whose null entries are skipped, and stores new ones,
// first in an empty place, else over a clone that nobody else holds.
MechanismPtr MechanismCache::Find(CK_MECHANISM_TYPE theType) const {
    const auto found =
        std::ranges::find_if(entries_, [&](const auto& entry) { return entry && entry->GetType() == theType; });
    return found != entries_.end() ? *found : nullptr;
}

void MechanismCache::Add(const MechanismPtr& theMechanism) {
    if (std::ranges::count(entries_, theMechanism) != 0) return;
    if (const auto empty = std::ranges::find(entries_, nullptr); empty != entries_.end()) {
        *empty = theMechanism;
        return;
    }
    // A use count of 1 means that only the cache holds the clone. If all five are held elsewhere
    // too, nothing is replaced and the new one is not kept.
    const auto idle =
        std::find_if(entries_.rbegin(), entries_.rend(), [](const auto& entry) { return entry.use_count() == 1; });
    if (idle != entries_.rend()) *idle = theMechanism;
}

}  // namespace ulpk
