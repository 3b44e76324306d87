// Loading a token's image and saving it atomically.
#include "sim/pcsc/token_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace sim {

namespace fs = std::filesystem;

// Absolute, because the host may change its working directory.
TokenFolder::TokenFolder(const fs::path& theFolder) : file_(fs::absolute(theFolder) / "token") {}

std::optional<Memory> TokenFolder::Load() {
    std::error_code error;
    // Only a file that is certainly absent leads to a blank token. Any other trouble goes on to
    // the read, where Parse gives no result and the file is left alone.
    if (fs::status(file_, error).type() == fs::file_type::not_found) {
        fs::create_directories(file_.parent_path(), error);
        Memory blank = Memory::Blank({});
        if (!Save(blank)) return std::nullopt;
        return blank;
    }
    std::ifstream file(file_, std::ios::binary);
    saved_.assign(std::istreambuf_iterator<char>(file), {});
    return Memory::Parse(saved_);
}

bool TokenFolder::Save(const Memory& theMemory) {
    Bytes image = theMemory.Serialise();
    if (image == saved_) return true;

    // The random suffix keeps two writers off the same draft. It lies beside the target, so the
    // rename stays within one file system.
    const fs::path draft = fs::path(file_).concat("." + std::to_string(std::random_device()()));
    std::error_code error;
    std::ofstream file(draft, std::ios::binary);
    fs::permissions(draft, fs::perms::owner_read | fs::perms::owner_write, error);  // it holds private keys
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    file.close();
    // Checked after close(), which flushes, so that a late write error also prevents the rename.
    if (file && !error) fs::rename(draft, file_, error);
    if (!file || error) {
        fs::remove(draft, error);
        return false;
    }
    // Remembered only after the rename, so that a failed save is tried again even if the token has
    // not changed since.
    saved_ = std::move(image);
    return true;
}

}  // namespace sim
