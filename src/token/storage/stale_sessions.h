// Device sessions that could not be closed. A token has only a few, so the next connection to it tries again.
#pragma once

#include <vector>

#include "device/device_types.h"
#include "support/mutex.h"

namespace orb {

/// Padded with blanks.
using SerialNumber = std::array<uint8_t, 16>;

inline constexpr SerialNumber kNoSerialNumber = [] {
    SerialNumber serial{};
    serial.fill(' ');
    return serial;
}();

/// A door to the one list of the process, which outlives C_Finalize.
class StaleSessions {
public:
    explicit StaleSessions(qor::MutexIntf& theFactoryMutex) : mutex_(theFactoryMutex) {}

    void Register(const SerialNumber& theSerial, const DeviceSession& theSession);
    /// Takes the sessions of that token off the list.
    std::vector<DeviceSession> Take(const SerialNumber& theSerial);
    /// Empties the list without its lock, for a child of fork() that holds a copy of its parent's, before it can have
    /// been used.
    static void Forget();

private:
    qor::MutexIntf& mutex_;
};

}  // namespace orb
