// Finding a slot's reader in the smart-card service's list, where its position changes as others come and go.
#pragma once

#include <string>

#include "device/ulmira_token.h"

namespace orb {

struct ReaderLocation {
    std::string name;
    /// The slot that stands in while no reader is listed. It takes the first one that comes.
    bool isPlaceholder = false;

    /// False when the reader or its token is not there.
    bool Connect(UlmiraToken& theDevice) const;
};

}  // namespace orb
