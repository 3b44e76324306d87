// The owner of all slots.
#pragma once

#include <vector>

#include "framework/best_effort.h"
#include "framework/slot/slot.h"

namespace ulpk {

class SlotFactory {
public:
    explicit SlotFactory(Library& theLibrary) : library_(theLibrary) {}
    SlotFactory(const SlotFactory&) = delete;
    SlotFactory& operator=(const SlotFactory&) = delete;
    virtual ~SlotFactory() = default;

    virtual void Start() = 0;
    /// Lists the readers again.
    virtual void Refresh() = 0;
    virtual size_t GetSlotCount() const = 0;
    virtual size_t CountSlotsWithToken() = 0;
    virtual std::vector<CK_SLOT_ID> GetSlotIds() const = 0;

    /// Attaches a token that has been inserted.
    virtual void UpdateSlot(Slot& theSlot) = 0;
    virtual void UpdateSlotSafe(Slot& theSlot) {
        Attempt([&] { UpdateSlot(theSlot); });
    }

    /// The slot as it is, or null.
    virtual SlotPtr LookupSlot(CK_SLOT_ID theId) const = 0;
    /// The slot brought up to date; throws when there is none.
    virtual SlotPtr GetSlot(CK_SLOT_ID theId) = 0;
    /// GetSlot, with null for any refusal.
    virtual SlotPtr FindSlot(CK_SLOT_ID theId) {
        SlotPtr slot;
        Attempt([&] { slot = GetSlot(theId); });
        return slot;
    }

protected:
    Library& GetLibrary() const { return library_; }

private:
    Library& library_;
};

}  // namespace ulpk
