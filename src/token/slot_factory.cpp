// Listing the readers, and keeping one slot for each.
#include "token/slot_factory.h"

#include <algorithm>
#include <numeric>

#include "pel2/pel/error_codes.h"
#include "token/product.h"
#include "token/storage/device_status.h"

namespace orb {

SlotFactory::SlotFactory(ulpk::Library& theLibrary, const Catalogue& theCatalogue)
    : ulpk::SlotFactory(theLibrary), shared_{theLibrary, theCatalogue, *mutex_} {
    Start();
}

SlotFactory::~SlotFactory() {
    ulpk::BestEffort([this] { OnStop(); });
}

void SlotFactory::Start() {
    OnStart();
    shared_.catalogue.RegisterObjectClasses();
}

/// The sessions have gone, so this is the last chance of the objects whose destruction waited for them.
void SlotFactory::OnStop() {
    for (const auto& slot : readerSlots_) slot->RetryDeferredDestructions();
    for (const auto& [id, slot] : contextSlots_) slot->RetryDeferredDestructions();
}

std::vector<SlotFactory::ShortSlotInfo> SlotFactory::ListReaders() {
    UlmiraToken::CheckPcscService();
    UlmiraToken device;
    uint32_t count = 0;
    const uint32_t code = device.GetReaderCount(count);
    if (code == pel::kScardNoService) return {};
    if (code != pel::kScardNoReadersAvailable && code != pel::kScardServiceStopped) ulpk::RequireOk(StatusToCkr(code));
    if (count == 0) return {{kPlaceholderReader, true}};

    std::vector<ShortSlotInfo> readers(count);
    for (uint32_t index = 0; index < count; ++index) device.GetReaderName(index, readers[index].name);
    return readers;
}

std::shared_ptr<Slot> SlotFactory::FindSlotByReaderName(const std::string& theName) const {
    const qor::Guard guard(*mutex_);
    const auto found = std::ranges::find(readerSlots_, theName, &Slot::GetReaderName);
    return found != readerSlots_.end() ? *found : nullptr;
}

/// A reader that stays keeps its slot, with its token and its sessions, under whatever id its new position gives it.
/// The slot of a reader that has gone ends its sessions, as a pulled token does.
void SlotFactory::Refresh() {
    const std::vector<ShortSlotInfo> readers = ListReaders();
    Slots slots;
    {
        const qor::Guard guard(*mutex_);
        for (const ShortSlotInfo& reader : readers) {
            std::shared_ptr<Slot> slot = FindSlotByReaderName(reader.name);
            if (!slot || std::ranges::count(slots, slot) != 0)
                slot = std::make_shared<Slot>(shared_, slots.size(), reader);
            slots.push_back(slot);
        }
        for (CK_SLOT_ID id = 0; id < slots.size(); ++id) slots[id]->SetId(id);
        readerSlots_.swap(slots);
        std::erase_if(slots,
                      [this](const std::shared_ptr<Slot>& old) { return std::ranges::count(readerSlots_, old) != 0; });
    }
    // The factory's lock is a leaf, and letting a token go reaches its device.
    for (const std::shared_ptr<Slot>& gone : slots) gone->DetachToken();
}

SlotFactory::Slots SlotFactory::GetReaderSlots() const {
    const qor::Guard guard(*mutex_);
    return readerSlots_;
}

size_t SlotFactory::GetSlotCount() const {
    const qor::Guard guard(*mutex_);
    return readerSlots_.size();
}

std::vector<CK_SLOT_ID> SlotFactory::GetSlotIds() const {
    std::vector<CK_SLOT_ID> ids(GetSlotCount());
    std::iota(ids.begin(), ids.end(), 0);
    return ids;
}

size_t SlotFactory::CountSlotsWithToken() {
    const auto holdsToken = [this](const std::shared_ptr<Slot>& slot) {
        UpdateSlotSafe(*slot);
        return slot->IsTokenPresent();
    };
    // The first walk may only find that a token has gone; the second sees the one that has taken its place.
    const Slots slots = GetReaderSlots();
    std::ranges::for_each(slots, holdsToken);
    return std::ranges::count_if(slots, holdsToken);
}

void SlotFactory::UpdateSlot(ulpk::Slot& theSlot) {
    if (theSlot.HasToken()) return;
    const qor::Guard guard(theSlot.GetMutex());
    if (theSlot.HasToken()) return;
    theSlot.AttachToken();
    theSlot.RefreshToken();
}

ulpk::SlotPtr SlotFactory::LookupSlot(CK_SLOT_ID theId) const {
    const qor::Guard guard(*mutex_);
    if (theId < readerSlots_.size()) return readerSlots_[theId];
    const auto found = contextSlots_.find(theId);
    return found != contextSlots_.end() ? found->second : nullptr;
}

ulpk::SlotPtr SlotFactory::GetSlot(CK_SLOT_ID theId) {
    if (GetSlotCount() == 0) Refresh();
    ulpk::SlotPtr slot = LookupSlot(theId);
    if (!slot) throw ulpk::ObjNotFoundException(CKR_SLOT_ID_INVALID);
    UpdateSlot(*slot);
    return slot;
}

CK_SLOT_ID SlotFactory::FindFreeContextSlotId() const {
    for (CK_SLOT_ID id = kFirstContextSlotId;; ++id) {
        const ulpk::SlotPtr slot = LookupSlot(id);
        if (!slot || !slot->GetTokenPtr()) return id;
    }
}

std::shared_ptr<Slot> SlotFactory::GetContextSlot(CK_SLOT_ID theId) {
    const auto fresh = std::make_shared<Slot>(shared_, theId, ReaderLocation());
    const qor::Guard guard(*mutex_);
    return contextSlots_.try_emplace(theId, fresh).first->second;
}

std::shared_ptr<Slot> SlotFactory::AddContextSlot(platform::CardHandle theCard) {
    while (true) {
        std::shared_ptr<Slot> slot = GetContextSlot(FindFreeContextSlotId());
        const qor::Guard guard(slot->GetMutex());
        // Another thread may have taken it since.
        if (slot->GetTokenPtr()) continue;
        slot->SetToken(theCard);
        return slot;
    }
}

}  // namespace orb
