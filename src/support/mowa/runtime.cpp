// The one runtime of the process.
#include "support/mowa/runtime.h"

namespace mowa {
namespace {

// A plain pointer: a host that exits without C_Finalize may still have threads inside the module.
constinit Runtime* gRuntime = nullptr;

}  // namespace

void Runtime::Initialize() {
    if (gRuntime == nullptr) gRuntime = new Runtime;
}

void Runtime::Terminate() {
    delete std::exchange(gRuntime, nullptr);
}

void Runtime::Abandon() {
    gRuntime = nullptr;
}

Runtime& Runtime::Instance() {
    if (gRuntime == nullptr) throw NotInitializedException();
    return *gRuntime;
}

}  // namespace mowa
