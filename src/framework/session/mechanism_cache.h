// The mechanism clones that a session keeps for its next operations.
#pragma once

#include <array>

#include "framework/mechanism/tok_mechanism.h"

namespace ulpk {

class MechanismCache {
public:
    MechanismPtr Find(CK_MECHANISM_TYPE theType) const;
    /// When the cache is full, the last clone that no operation holds gives way.
    void Add(const MechanismPtr& theMechanism);
    void Clear() { entries_ = {}; }

private:
    static constexpr size_t kSize = 5;

    std::array<MechanismPtr, kSize> entries_;
};

}  // namespace ulpk
