// The exported functions for the library as a whole.
#include <mutex>

#include "framework/entry/boundary.h"
#include "platform/fork.h"

using ulpk::Library;
using ulpk::entry::Call;
using ulpk::entry::Guarded;
using ulpk::entry::IsModuleUnloading;

namespace {

// Two parts of a host may start or stop at once, each on its own thread. They take turns, so that neither finds the
// library half made or half gone: a C_Initialize that comes second waits for the first, and answers only once the
// library is ready. The outermost lock of the module, held across the device calls of finalising.
constinit platform::StaticMutex g_turns;
const platform::HeldAcrossForks g_turnsAcrossForks(g_turns, platform::ForkOrder::kOuter);

/// Whether this thread takes its turn now: the host's mutex callbacks run inside it.
constinit thread_local bool t_hasTurn = false;

/// A C_Initialize or C_Finalize from one of the host's callbacks, inside another call of this thread, would wait for
/// that call, which waits for it. PKCS#11 2.30 has no answer of its own for such a call: it is refused as a function
/// that cannot be performed.
bool IsCalledBackFromInside() {
    return t_hasTurn || Library::Use::IsThisThreadInside();
}

/// The turn of one C_Initialize or C_Finalize.
class Turn {
public:
    Turn() : lock_(g_turns) { t_hasTurn = true; }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() { t_hasTurn = false; }

private:
    const std::lock_guard<platform::StaticMutex> lock_;
};

}  // namespace

// Neither is a Library::Use: the first and the last make and unmake the Library while other calls wait outside.
CK_RV C_Initialize(CK_VOID_PTR pInitArgs) {
    if (IsModuleUnloading() || IsCalledBackFromInside()) return CKR_FUNCTION_FAILED;
    const auto args = pInitArgs != nullptr ? *static_cast<CK_C_INITIALIZE_ARGS*>(pInitArgs) : CK_C_INITIALIZE_ARGS{};
    const Turn turn;
    return Guarded([&] {
        Library& library = Library::Instance();
        const Library::Alone alone(!library.IsInitialized());
        return library.Initialize(args);
    });
}

CK_RV C_Finalize(CK_VOID_PTR pReserved) {
    if (IsModuleUnloading()) return CKR_OK;
    if (IsCalledBackFromInside()) return CKR_FUNCTION_FAILED;
    const Turn turn;
    return Guarded([&] {
        Library& library = Library::Instance();
        // Also a C_Finalize once too often, which finds the Library made by another thread's call and frees it.
        const Library::Alone alone(library.GetInitCount() <= 1);
        const CK_RV result = library.Finalize(pReserved);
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
