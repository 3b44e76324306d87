// The module as the system's loader knows it: its handle, its file, and the moment it is unloaded.
#pragma once

#include <optional>
#include <string>

namespace platform {

using ModuleHandle = void*;
using UnloadHandler = void (*)();

/// What stands between the folders of a path.
extern const char kPathSeparator;

/// The handle kept at load; null again after the unload handler has run.
ModuleHandle ThisModule();

/// The full path of a module's file. A null handle means the program itself.
std::optional<std::string> GetModulePath(ModuleHandle theModule);

/// The handler runs once, when the module is unloaded or the process exits. It must not throw.
void SetUnloadHandler(UnloadHandler theHandler);

/// For the loader's hooks.
void OnModuleLoaded(ModuleHandle theModule);
void OnModuleUnloading();

}  // namespace platform
