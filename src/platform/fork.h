// Which process the module runs in. A child that fork() has made runs the module's code and holds copies of its
// parent's state, none of which is the child's to use.
#pragma once

#include <cstdint>

namespace platform {

using ProcessId = uint32_t;

/// Cheap enough for every call: the system is asked once, and once more in each child.
ProcessId CurrentProcess();

}  // namespace platform
