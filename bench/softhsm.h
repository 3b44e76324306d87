// Keeps SoftHSM away from the user's own tokens.
#pragma once

#include <filesystem>

namespace bench {

/// While it lives, a SoftHSM that is initialised keeps its tokens in a temporary folder, which starts empty.
class SoftHsmFolder {
public:
    SoftHsmFolder();
    SoftHsmFolder(const SoftHsmFolder&) = delete;
    SoftHsmFolder& operator=(const SoftHsmFolder&) = delete;
    ~SoftHsmFolder();

private:
    std::filesystem::path path_;
};

}  // namespace bench
