// The folder, and the configuration file that names it.
#include "bench/softhsm.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace bench {

// Creates a temporary folder with an empty token directory and a configuration file, and points
// SOFTHSM2_CONF at that file. This has to happen before SoftHSM is initialised, since it reads the
// variable then. The destructor removes the folder with all its contents.
SoftHsmFolder::SoftHsmFolder() {
    std::string name = std::filesystem::temp_directory_path() / "ulvar-bench-XXXXXX";
    // Replaces the X's in place, so the name is the real path only after this call.
    if (mkdtemp(name.data()) == nullptr) throw std::system_error(errno, std::generic_category(), name);
    path_ = name;

    const std::filesystem::path tokens = path_ / "tokens";
    const std::filesystem::path settings = path_ / "softhsm2.conf";
    std::filesystem::create_directory(tokens);
    std::ofstream(settings) << "directories.tokendir = " << tokens.string() << "\n"
                            << "objectstore.backend = file\n"
                            << "log.level = ERROR\n";
    setenv("SOFTHSM2_CONF", settings.c_str(), 1);
}

SoftHsmFolder::~SoftHsmFolder() {
    std::error_code ignored;
    // With an error code the call reports a failure without throwing, which a destructor must not
    // do.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace bench
