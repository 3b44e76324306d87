// Exceptions as return values, and the unloading of the module.
#include "framework/entry/boundary.h"

#include "pel2/pel/exception.h"
#include "platform/module.h"

namespace ulpk::entry {
namespace {

constinit std::atomic<bool> g_moduleUnloading = false;

/// A Library that the host left initialised is left alone: its threads may still be inside it.
void OnModuleUnload() {
    Library::ReleaseIfFinalized();
    g_moduleUnloading = true;
}

struct UnloadHandlerRegistrar {
    UnloadHandlerRegistrar() { platform::SetUnloadHandler(OnModuleUnload); }
} const g_unloadHandlerRegistrar;

}  // namespace

bool IsModuleUnloading() {
    return g_moduleUnloading;
}

CK_RV MapCurrentException() noexcept {
    try {
        throw;
    } catch (const Exception& error) {
        return error.GetCode();
    } catch (const pel::Exception&) {
        return CKR_FUNCTION_FAILED;
    } catch (...) {
        return CKR_GENERAL_ERROR;
    }
}

}  // namespace ulpk::entry
