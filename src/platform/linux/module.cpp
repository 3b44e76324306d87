// The load and unload hooks. A module's handle is the loader's record of it, as dlopen returns it.
#include "platform/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace platform {

const char kPathSeparator = '/';

namespace {

// A module loaded by a relative path must still find its folder after the host has changed directory.
constinit std::array<char, PATH_MAX> gDirectoryAtLoad{};

[[gnu::constructor]] void Load() {
    Dl_info info{};
    ModuleHandle module = nullptr;
    if (dladdr1(&gDirectoryAtLoad, &info, &module, RTLD_DL_LINKMAP) != 0) OnModuleLoaded(module);
    if (getcwd(gDirectoryAtLoad.data(), gDirectoryAtLoad.size()) == nullptr) gDirectoryAtLoad[0] = '\0';
}

[[gnu::destructor]] void Unload() {
    OnModuleUnloading();
}

std::optional<std::string> GetProgramPath() {
    std::array<char, PATH_MAX> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0) return std::nullopt;
    return std::string(path.data(), static_cast<size_t>(length));
}

}  // namespace

std::optional<std::string> GetModulePath(ModuleHandle theModule) {
    const std::string name = theModule == nullptr ? "" : static_cast<const link_map*>(theModule)->l_name;
    if (name.empty()) return GetProgramPath();
    if (name.front() == kPathSeparator) return name;
    if (gDirectoryAtLoad[0] == '\0') return std::nullopt;
    return std::string(gDirectoryAtLoad.data()) + kPathSeparator + name;
}

}  // namespace platform
