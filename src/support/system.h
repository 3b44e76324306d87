// Small services of the operating system. A failure throws qor::Exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/module.h"

namespace qor {

/// Fills the output from the system's source and returns the count.
size_t GetSystemRandom(void* theOutput, size_t theCount);
inline size_t GenerateSystemRandom(void* theOutput, size_t theCount) {
    return GetSystemRandom(theOutput, theCount);
}

std::string GetLibraryFullFilename(platform::ModuleHandle theModule);
/// The folder of the module's file, without a separator at its end.
std::string GetLibraryDirectory(platform::ModuleHandle theModule);

/// Always true.
bool SleepMilliseconds(uint32_t theMilliseconds);

}  // namespace qor
