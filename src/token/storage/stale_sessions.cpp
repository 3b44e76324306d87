// The process-wide list of device sessions that wait to be closed.
#include "token/storage/stale_sessions.h"

#include <algorithm>
#include <utility>

namespace orb {
namespace {

struct Entry {
    SerialNumber serial;
    DeviceSession session;
};

// Every entry stays until its token is reached again: one that gave way would be a device session that nothing ever
// closes, and a token has only a few. A plain pointer, freed whenever the list empties, since a storage may still
// park a session from a host's exit handler after the module's destructors have run.
constinit std::vector<Entry>* g_entries = nullptr;

}  // namespace

void StaleSessions::Register(const SerialNumber& theSerial, const DeviceSession& theSession) {
    if (theSession == DeviceSession{} || theSerial == kNoSerialNumber) return;
    const qor::Guard guard(mutex_);
    if (g_entries == nullptr) g_entries = new std::vector<Entry>;
    g_entries->push_back({theSerial, theSession});
}

std::vector<DeviceSession> StaleSessions::Take(const SerialNumber& theSerial) {
    std::vector<DeviceSession> sessions;
    const qor::Guard guard(mutex_);
    if (g_entries == nullptr) return sessions;
    const auto taken = std::stable_partition(g_entries->begin(), g_entries->end(),
                                             [&](const Entry& entry) { return entry.serial != theSerial; });
    for (auto entry = taken; entry != g_entries->end(); ++entry) sessions.push_back(entry->session);
    g_entries->erase(taken, g_entries->end());
    if (g_entries->empty()) delete std::exchange(g_entries, nullptr);
    return sessions;
}

void StaleSessions::Forget() {
    g_entries = {};
}

}  // namespace orb
