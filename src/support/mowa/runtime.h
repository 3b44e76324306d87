// The portable runtime, which runs from the first C_Initialize to the last C_Finalize.
#pragma once

#include "support/mowa/pool.h"

namespace mowa {

class Runtime {
public:
    /// Each does nothing when there is nothing to do. Neither may run beside another use of the runtime.
    static void Initialize();
    static void Terminate();
    /// Forgets it unstopped, for a child of fork() that holds a copy of its parent's.
    static void Abandon();

    /// Throws NotInitializedException when there is none.
    static Runtime& Instance();

    Pool& GetPool() { return *pool_; }

private:
    Runtime() = default;

    // The root pool starts and stops APR. It is made at once, as threads could race to be the first to ask for it.
    std::shared_ptr<Pool> pool_ = std::make_shared<Pool>();
};

}  // namespace mowa
