// Random bytes from the kernel.
#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

RandomResult FillRandom(uint8_t* theOutput, uint32_t theCount) {
    // One of the host's signals may cut a request short.
    for (size_t filled = 0; filled < theCount;) {
        const ssize_t received = getrandom(theOutput + filled, theCount - filled, 0);
        if (received > 0) {
            filled += static_cast<size_t>(received);
        } else if (received == 0 || errno != EINTR) {
            return RandomResult::kProviderFailed;
        }
    }
    return RandomResult::kFilled;
}

}  // namespace platform
