// Connecting to a reader by its name.
#include "token/storage/reader_location.h"

#include <optional>

#include "pel2/pel/error_codes.h"

namespace orb {
namespace {

std::optional<uint32_t> FindReader(UlmiraToken& theDevice, const std::string& theName) {
    std::string listed;
    for (uint32_t index = 0; theDevice.GetReaderName(index, listed) == pel::kSuccess; ++index) {
        if (listed == theName) return index;
    }
    return std::nullopt;
}

}  // namespace

bool ReaderLocation::Connect(UlmiraToken& theDevice) const {
    const std::optional<uint32_t> index = FindReader(theDevice, name);
    if (!index && !isPlaceholder) return false;
    if (theDevice.Connect(index.value_or(0), platform::kShareShared) != pel::kSuccess) return false;
    // Had the list changed in between, this would be another reader's token, and a PIN must never go there.
    return FindReader(theDevice, name) == index;
}

}  // namespace orb
