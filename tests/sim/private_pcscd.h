// A real pcscd for one test, with the simulated token as "Ulvaris UlvarKey 00 00" and a socket of its own.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace sim {

/// While it lives, PCSCLITE_CSOCK_NAME leads this process and its children to it. libpcsclite reads that variable only
/// once, so a process can use only one. The program must have the system's libpcsclite, not the stand-in.
class PrivatePcscd {
public:
    /// Whether to skip: pcscd insists on writing to /run/pcscd. Where CI is set, nothing is ever skipped.
    static bool MustBeSkipped();
    static constexpr const char* kSkipReason = "skipped: pcscd cannot start without the right to write to /run/pcscd";

    /// Returns when a blank token can be reached, or throws.
    PrivatePcscd();
    PrivatePcscd(const PrivatePcscd&) = delete;
    PrivatePcscd& operator=(const PrivatePcscd&) = delete;
    ~PrivatePcscd() { Stop(); }

private:
    void Start();
    void Stop() noexcept;

    std::filesystem::path folder_;
    pid_t process_ = 0;
};

}  // namespace sim
