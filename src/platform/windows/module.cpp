// The DLL's entry point and the path of a module.
#include "platform/module.h"

#include <windows.h>

#include <array>

namespace platform {

// Finds a module's file path, and passes the loading and unloading of the DLL on to the platform's
// handlers.
const char kPathSeparator = '\\';

std::optional<std::string> GetModulePath(ModuleHandle theModule) {
    std::array<char, 4096> path{};
    if (GetModuleFileNameA(static_cast<HMODULE>(theModule), path.data(), path.size()) == 0) return std::nullopt;
    // Ends the text inside the array even when the path fills it.
    path.back() = '\0';
    return path.data();
}

}  // namespace platform

extern "C" __declspec(dllexport) BOOL WINAPI DllMain(HINSTANCE theModule, DWORD theReason, LPVOID /*theReserved*/) {
    if (theReason == DLL_PROCESS_ATTACH) platform::OnModuleLoaded(theModule);
    if (theReason == DLL_PROCESS_DETACH) platform::OnModuleUnloading();
    return TRUE;
}
