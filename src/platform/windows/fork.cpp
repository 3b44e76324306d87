// Windows makes no copy of a process, so the id never changes under the module.
#include "platform/process.h"

#include <windows.h>

namespace platform {

ProcessId CurrentProcess() {
    return GetCurrentProcessId();
}

}  // namespace platform
