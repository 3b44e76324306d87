// From the codes of the device layer to PKCS#11 return values.
#pragma once

#include "cryptoki/exception.h"

namespace orb {

CK_RV StatusToCkr(uint32_t theCode);
/// The code says that the token, its reader or the connection to them has gone, so that the token's sessions end.
bool MeansTokenGone(uint32_t theCode);

/// The device failed, as opposed to holding something damaged: the same request may succeed later.
class DeviceException : public ulpk::Exception {
public:
    using Exception::Exception;
};

}  // namespace orb
