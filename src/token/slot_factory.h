// Turns the readers of the smart-card service, and the card connections that the application hands in, into slots.
#pragma once

#include <map>

#include "framework/slot/slot_factory.h"
#include "token/slot.h"

namespace orb {

/// Its mutex is a leaf: readers are listed before it is taken, and slots are updated and released after.
class SlotFactory final : public ulpk::SlotFactory {
public:
    SlotFactory(ulpk::Library& theLibrary, const Catalogue& theCatalogue);
    ~SlotFactory() override;

    void Start() override;
    void Refresh() override;
    size_t GetSlotCount() const override;
    size_t CountSlotsWithToken() override;
    /// Context slots are not listed.
    std::vector<CK_SLOT_ID> GetSlotIds() const override;
    void UpdateSlot(ulpk::Slot& theSlot) override;
    ulpk::SlotPtr LookupSlot(CK_SLOT_ID theId) const override;
    ulpk::SlotPtr GetSlot(CK_SLOT_ID theId) override;

    std::shared_ptr<Slot> AddContextSlot(platform::CardHandle theCard);

private:
    using ShortSlotInfo = ReaderLocation;
    using Slots = std::vector<std::shared_ptr<Slot>>;

    static constexpr CK_SLOT_ID kFirstContextSlotId = 10000;

    void OnStart() {}
    void OnStop();

    static std::vector<ShortSlotInfo> ListReaders();
    Slots GetReaderSlots() const;
    std::shared_ptr<Slot> FindSlotByReaderName(const std::string& theName) const;
    CK_SLOT_ID FindFreeContextSlotId() const;
    std::shared_ptr<Slot> GetContextSlot(CK_SLOT_ID theId);

    // Before the slots, whose storages use it to the last.
    std::unique_ptr<qor::MutexIntf> mutex_ = qor::NewMutex();
    const Slot::Shared shared_;
    /// A reader slot's id is its position here.
    Slots readerSlots_;
    std::map<CK_SLOT_ID, std::shared_ptr<Slot>> contextSlots_;
};

}  // namespace orb
