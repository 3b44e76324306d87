// The folder in which a token waits from one process to the next.
#pragma once

#include <filesystem>

#include "sim/token/memory.h"

namespace sim {

/// For processes that follow one another; those that run at once share a token through pcscd instead. Device sessions
/// are not kept, so each process meets a token that has just been plugged in.
class TokenFolder {
public:
    explicit TokenFolder(const std::filesystem::path& theFolder);

    /// The token, a blank one if the folder has none yet. No result if it cannot be read or made.
    std::optional<Memory> Load();
    /// Replaces the file in one step, if the token has changed. False if that fails.
    bool Save(const Memory& theMemory);

private:
    std::filesystem::path file_;
    Bytes saved_;
};

}  // namespace sim
