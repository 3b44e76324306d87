// What the loader's hooks of both systems share.
#include "platform/module.h"

#include <atomic>

namespace platform {
namespace {

constinit std::atomic<ModuleHandle> gModule = nullptr;
constinit std::atomic<UnloadHandler> gUnloadHandler = nullptr;

// A static library gives up only the files that are referred to. This brings in the one with the hooks.
[[gnu::used]] constexpr auto kHooksAnchor = &GetModulePath;

}  // namespace

ModuleHandle ThisModule() {
    return gModule;
}

void SetUnloadHandler(UnloadHandler theHandler) {
    gUnloadHandler = theHandler;
}

void OnModuleLoaded(ModuleHandle theModule) {
    if (theModule != nullptr) gModule = theModule;
}

void OnModuleUnloading() {
    if (const UnloadHandler handler = gUnloadHandler.exchange(nullptr)) handler();
    gModule = nullptr;
}

}  // namespace platform
