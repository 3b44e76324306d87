// The exported functions for the library as a whole.
#include <mutex>

#include "framework/entry/boundary.h"
#include "platform/static_mutex.h"

using ulpk::Library;
using ulpk::entry::Call;
using ulpk::entry::CallUnlessUnloading;
using ulpk::entry::Guarded;
using ulpk::entry::IsModuleUnloading;

namespace {

// Two parts of a host may start or stop at once, each on its own thread. They take turns, so that neither finds the
// library half made or half gone: a C_Initialize that comes second waits for the first, and answers only once the
// library is ready.
constinit platform::StaticMutex g_turns;

}  // namespace

CK_RV C_Initialize(CK_VOID_PTR pInitArgs) {
    const auto args = pInitArgs != nullptr ? *static_cast<CK_C_INITIALIZE_ARGS*>(pInitArgs) : CK_C_INITIALIZE_ARGS{};
    const std::lock_guard turn(g_turns);
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::Initialize, args);
}

CK_RV C_Finalize(CK_VOID_PTR pReserved) {
    if (IsModuleUnloading()) return CKR_OK;
    const std::lock_guard turn(g_turns);
    return Guarded([&] {
        const CK_RV result = Library::Instance().Finalize(pReserved);
        Library::ReleaseIfFinalized();
        return result;
    });
}

CK_RV C_GetInfo(CK_INFO_PTR pInfo) {
    if (IsModuleUnloading()) return CKR_FUNCTION_FAILED;
    if (pInfo == nullptr) return CKR_ARGUMENTS_BAD;
    return Call(&Library::GetInfo, pInfo);
}

CK_RV C_SetLibraryAttributes(CK_ATTRIBUTE_PTR pTemplate, CK_ULONG ulCount) {
    return Call(&Library::SetLibraryAttributes, pTemplate, ulCount);
}
