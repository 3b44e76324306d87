// The platform's services, with their failures turned into exceptions.
#include "support/system.h"

#include "platform/clock.h"
#include "platform/random.h"
#include "support/conversions.h"
#include "support/exception.h"

namespace qor {

size_t GetSystemRandom(void* theOutput, size_t theCount) {
    using platform::RandomResult;
    // The result is checked in two steps so that a missing provider gets its own message. Anything
    // short of a complete fill throws, so a normal return means that all theCount bytes were
    // written.
    const RandomResult result = platform::FillRandom(static_cast<uint8_t*>(theOutput), SizeToULong(theCount));
    if (result == RandomResult::kNoProvider) throw Exception("CryptAcquireContext returned FALSE");
    if (result != RandomResult::kFilled) throw Exception("CryptGenRandom returned FALSE");
    return theCount;
}

std::string GetLibraryFullFilename(platform::ModuleHandle theModule) {
    const std::optional<std::string> path = platform::GetModulePath(theModule);
    if (!path) throw Exception("Unable to get module file path (GetLibraryFullFilename)");
    return *path;
}

std::string GetLibraryDirectory(platform::ModuleHandle theModule) {
    const std::string path = GetLibraryFullFilename(theModule);
    // With / as the separator, "/opt/lib/a.so" gives "/opt/lib". If the path has no separator,
    // rfind returns npos and substr keeps the whole path.
    return path.substr(0, path.rfind(platform::kPathSeparator));
}

bool SleepMilliseconds(uint32_t theMilliseconds) {
    platform::Sleep(std::chrono::milliseconds(theMilliseconds));
    return true;
}

}  // namespace qor
