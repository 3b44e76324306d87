// The table behind every session handle and object handle that the host is given.
#pragma once

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "cryptoki/exception.h"
#include "support/mutex.h"

namespace ulpk {

/// Issues handles from 1 upward, and none twice. Tables may share one.
class HandleCounter {
public:
    CK_ULONG Next() {
        uint32_t last = last_;
        do {
            Require(last < std::numeric_limits<uint32_t>::max(), CKR_HOST_MEMORY);
        } while (!last_.compare_exchange_weak(last, last + 1));
        return last + 1;
    }

private:
    std::atomic<uint32_t> last_ = 0;
};

/// Handles count up from 1 and are never used again, in this table or in any that shares its counter. The mutex is a
/// leaf: predicates run, and removed elements are destroyed, only after it is released.
template <class Element>
class HandleTable {
public:
    using Pointer = std::shared_ptr<Element>;

    HandleTable() = default;
    /// The counter must outlive the table.
    explicit HandleTable(HandleCounter& theCounter) : sharedCounter_(&theCounter) {}

    /// The element is told its handle before any other thread can find it.
    CK_ULONG Add(const Pointer& theElement, void (Element::*theSetHandle)(CK_ULONG)) {
        const qor::Guard guard(*mutex_);
        const CK_ULONG handle = NextHandle();
        ((*theElement).*theSetHandle)(handle);
        entries_.emplace(handle, theElement);
        return handle;
    }

    Pointer Find(CK_ULONG theHandle) const {
        const qor::Guard guard(*mutex_);
        const auto found = entries_.find(theHandle);
        return found != entries_.end() ? found->second : nullptr;
    }

    /// Returns the element that was removed, or null.
    Pointer Remove(CK_ULONG theHandle) {
        const qor::Guard guard(*mutex_);
        auto entry = entries_.extract(theHandle);
        return entry ? std::move(entry.mapped()) : nullptr;
    }

    void Clear() { TakeAll(); }

    /// Empties the table at once, so that no walk sees a part of it.
    std::vector<Pointer> TakeAll() {
        Entries removed;
        {
            const qor::Guard guard(*mutex_);
            removed.swap(entries_);
        }
        std::vector<Pointer> elements;
        elements.reserve(removed.size());
        for (auto& [handle, element] : removed) elements.push_back(std::move(element));
        return elements;
    }

    size_t Count() const {
        const qor::Guard guard(*mutex_);
        return entries_.size();
    }

    /// Visits the elements in the order of their handles, until the predicate answers false. True if none did.
    template <class Predicate>
    bool ForEach(Predicate thePredicate) const {
        return std::ranges::all_of(Snapshot(), [&](const Entry& entry) { return thePredicate(entry.second); });
    }

    /// As ForEach, and the predicate may set its second argument to have the element removed. True if any was.
    template <class Predicate>
    bool RemoveIf(Predicate thePredicate) {
        bool removedAny = false;
        for (const auto& [handle, element] : Snapshot()) {
            bool remove = false;
            const bool goOn = thePredicate(element, remove);
            if (remove && Remove(handle)) removedAny = true;
            if (!goOn) break;
        }
        return removedAny;
    }

private:
    using Entry = std::pair<CK_ULONG, Pointer>;
    using Entries = std::map<CK_ULONG, Pointer>;

    CK_ULONG NextHandle() { return sharedCounter_ != nullptr ? sharedCounter_->Next() : ownCounter_.Next(); }

    std::vector<Entry> Snapshot() const {
        const qor::Guard guard(*mutex_);
        return {entries_.begin(), entries_.end()};
    }

    std::unique_ptr<qor::MutexIntf> mutex_ = qor::NewMutex();
    HandleCounter* sharedCounter_ = nullptr;
    HandleCounter ownCounter_;
    Entries entries_;
};

}  // namespace ulpk
