// Starts pcscd the way systemd does, on a socket that is already listening, so that the machine's own is left alone.
#include "tests/sim/private_pcscd.h"

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winscard.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace sim {
namespace {

namespace fs = std::filesystem;

constexpr int kActivationDescriptor = 3;
constexpr DWORD kStartTimeoutMs = 30'000;

// The shell knows the process id that pcscd will have. A driver built with a sanitizer needs its run-time loaded first;
// pcscd's own leaks and races are no concern of ours.
constexpr const char* kLauncher =
    "LISTEN_FDS=1 LISTEN_PID=$$ LD_PRELOAD=$1 ASAN_OPTIONS=detect_leaks=0 TSAN_OPTIONS=report_bugs=0 "
    "exec \"$2\" --foreground --config \"$3\" >&2";

void Check(bool theSuccess, const char* theCall) {
    if (!theSuccess) throw std::system_error(errno, std::generic_category(), theCall);
}

int Listen(const fs::path& thePath) {
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    thePath.native().copy(address.sun_path, sizeof address.sun_path - 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    Check(listener >= 0, "socket");
    Check(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0, "bind");
    Check(listen(listener, SOMAXCONN) == 0, "listen");
    return listener;
}

/// pcscd finds the token only a moment after it has begun to serve.
bool AwaitToken() {
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS) return false;
    SCARD_READERSTATE state{};
    state.szReader = "Ulvaris UlvarKey 00 00";
    while ((state.dwEventState & SCARD_STATE_PRESENT) == 0 &&
           SCardGetStatusChange(context, kStartTimeoutMs, &state, 1) == SCARD_S_SUCCESS) {
        state.dwCurrentState = state.dwEventState;
    }
    SCardReleaseContext(context);
    return (state.dwEventState & SCARD_STATE_PRESENT) != 0;
}

}  // namespace

bool PrivatePcscd::MustBeSkipped() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the environment is only read
    return std::getenv("CI") == nullptr && access(fs::exists("/run/pcscd") ? "/run/pcscd" : "/run", W_OK) != 0;
}

PrivatePcscd::PrivatePcscd() {
    std::string folder = "/tmp/ulvar-pcscd-XXXXXX";  // not TMPDIR: a socket's path must be short
    Check(mkdtemp(folder.data()) != nullptr, "mkdtemp");
    folder_ = folder;
    try {
        Start();
    } catch (...) {
        Stop();
        throw;
    }
}

void PrivatePcscd::Start() {
    // pcscd's configuration cannot express every path, so the driver is reached through a link.
    const fs::path driver = folder_ / "driver.so";
    const fs::path readers = folder_ / "readers";
    const fs::path socket = folder_ / "socket";
    fs::create_symlink(ULVAR_READER_DRIVER, driver);
    fs::create_directory(readers);
    std::ofstream(readers / "sim") << "FRIENDLYNAME \"Ulvaris UlvarKey\"\nLIBPATH " << driver.native()
                                   << "\nCHANNELID 0\n";

    const int listener = Listen(socket);
    process_ = fork();
    if (process_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that crashes leaves no pcscd behind
        dup2(listener, kActivationDescriptor);
        execl("/bin/sh", "sh", "-c", kLauncher, "sh", ULVAR_DRIVER_PRELOAD, ULVAR_PCSCD, readers.c_str(), nullptr);
        _exit(EXIT_FAILURE);
    }
    close(listener);
    Check(process_ > 0, "fork");

    // NOLINTNEXTLINE(concurrency-mt-unsafe): a test's threads start later
    setenv("PCSCLITE_CSOCK_NAME", socket.c_str(), 1);
    if (!AwaitToken()) throw std::runtime_error("pcscd did not come up with the simulated token");
}

void PrivatePcscd::Stop() noexcept {
    if (process_ > 0) {
        kill(process_, SIGTERM);
        waitpid(process_, nullptr, 0);
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe): a test's threads have ended
    unsetenv("PCSCLITE_CSOCK_NAME");
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

}  // namespace sim
