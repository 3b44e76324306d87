// At which revision of the token an area's objects were last read into the slot.
#pragma once

#include <atomic>
#include <cstdint>

namespace orb {

class Listing {
public:
    bool IsCurrent(uint32_t theRevision) const { return revision_ == theRevision; }
    void MarkListed(uint32_t theRevision) { revision_ = theRevision; }
    void Forget() { revision_ = kNotListed; }

    /// This process has raised the revision. If it knew all before, it still does.
    void Advance(uint32_t theBefore, uint32_t theAfter) {
        uint64_t expected = theBefore;
        revision_.compare_exchange_strong(expected, theAfter);
    }

private:
    static constexpr uint64_t kNotListed = UINT64_MAX;

    std::atomic<uint64_t> revision_ = kNotListed;
};

}  // namespace orb
