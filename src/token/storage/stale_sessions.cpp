// The process-wide list of device sessions that wait to be closed.
#include "token/storage/stale_sessions.h"

#include <optional>

namespace orb {
namespace {

struct Entry {
    SerialNumber serial;
    DeviceSession session;
};

// A ring, so that nothing is left to free when the module is unloaded. The oldest entry gives way.
constexpr size_t kCapacity = 64;
constinit std::array<std::optional<Entry>, kCapacity> g_entries;
constinit size_t g_next = 0;

}  // namespace

void StaleSessions::Register(const SerialNumber& theSerial, const DeviceSession& theSession) {
    if (theSession == DeviceSession{} || theSerial == kNoSerialNumber) return;
    const qor::Guard guard(mutex_);
    g_entries[g_next++ % kCapacity] = Entry{theSerial, theSession};
}

std::vector<DeviceSession> StaleSessions::Take(const SerialNumber& theSerial) {
    std::vector<DeviceSession> sessions;
    const qor::Guard guard(mutex_);
    for (std::optional<Entry>& entry : g_entries) {
        if (!entry || entry->serial != theSerial) continue;
        sessions.push_back(entry->session);
        entry.reset();
    }
    return sessions;
}

void StaleSessions::Forget() {
    g_entries = {};
}

}  // namespace orb
