// The table behind every session handle and object handle that the host is given.
#pragma once

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "cryptoki/exception.h"
#include "platform/static_mutex.h"
#include "support/mutex.h"

namespace ulpk {

/// Issues handles from 1 upward, and none that is in use. Where CK_ULONG has 32 bits, a host that makes an object for
/// each request can use them all up within days, so after the last one the count starts again at 1, skipping every
/// handle still in use; where it has 64 bits, the end is never reached. Tables may share one. Its lock is a leaf.
class HandleCounter {
public:
    /// CKR_HOST_MEMORY only when every handle is in use.
    CK_ULONG Take();
    /// Once given back, a handle is issued again only after all the others.
    void Give(CK_ULONG theHandle);
    /// The next handle is the first free one after theLast. For tests, which cannot wait for billions of objects.
    void SkipTo(CK_ULONG theLast);
    /// A counter of the whole process has a lock of the whole process.
    platform::StaticMutex& GetLock() { return lock_; }

private:
    platform::StaticMutex lock_;
    CK_ULONG last_ = 0;
    // A plain pointer, freed whenever it empties: the counter of objects lives as long as the module, and a host may
    // still call after the static destructors have run.
    std::set<CK_ULONG>* inUse_ = nullptr;
};

/// A handle names one element at a time, in this table or in any that shares its counter. The mutex is a leaf:
/// predicates run, and removed elements are destroyed, only after it is released.
template <class Element>
class HandleTable {
public:
    using Pointer = std::shared_ptr<Element>;

    HandleTable() = default;
    /// The counter must outlive the table.
    explicit HandleTable(HandleCounter& theCounter) : counter_(theCounter) {}
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;
    ~HandleTable() {
        for (const auto& entry : entries_) counter_.Give(entry.first);
    }

    HandleCounter& GetCounter() { return counter_; }

    /// The element is told its handle before any other thread can find it.
    CK_ULONG Add(const Pointer& theElement, void (Element::*theSetHandle)(CK_ULONG)) {
        const qor::Guard guard(*mutex_);
        const CK_ULONG handle = counter_.Take();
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
        if (!entry) return nullptr;
        counter_.Give(theHandle);
        return std::move(entry.mapped());
    }

    void Clear() { TakeAll(); }

    /// Empties the table at once, so that no walk sees a part of it.
    std::vector<Pointer> TakeAll() {
        Entries removed;
        {
            const qor::Guard guard(*mutex_);
            removed.swap(entries_);
            for (const auto& entry : removed) counter_.Give(entry.first);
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

    std::vector<Entry> Snapshot() const {
        const qor::Guard guard(*mutex_);
        return {entries_.begin(), entries_.end()};
    }

    std::unique_ptr<qor::MutexIntf> mutex_ = qor::NewMutex();
    HandleCounter ownCounter_;
    HandleCounter& counter_ = ownCounter_;
    Entries entries_;
};

}  // namespace ulpk
