// Windows makes no copy of a process: there is one generation, and nothing to hold or to run.
#include "platform/fork.h"

namespace platform {

ForkGeneration CurrentForkGeneration() {
    return 0;
}

void HoldAcrossForks(StaticMutex&, ForkOrder) {}

void CallInEachChild(void (*)()) {}

}  // namespace platform
