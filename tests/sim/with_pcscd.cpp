// with_pcscd COMMAND [ARGUMENT...]: runs a test script against a private pcscd and exits as the script did, or with 77
// (ctest's SKIP_RETURN_CODE) without the right to start one.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "tests/sim/private_pcscd.h"

int main(int argc, char** argv) try {
    constexpr int kSkipped = 77;
    if (argc < 2) throw std::invalid_argument("no command given");
    if (sim::PrivatePcscd::MustBeSkipped()) {
        std::cerr << sim::PrivatePcscd::kSkipReason << '\n';
        return kSkipped;
    }
    const sim::PrivatePcscd pcscd;
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0 ||
        waitpid(child, &status, 0) != child) {
        throw std::runtime_error(std::string("cannot run ") + argv[1]);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
} catch (const std::exception& error) {
    std::cerr << "with_pcscd: " << error.what() << '\n';
    return EXIT_FAILURE;
}
