// Random bytes from CryptoAPI, through a context that touches no key container.
#include "platform/random.h"

#include <windows.h>

#include <wincrypt.h>

namespace platform {

RandomResult FillRandom(uint8_t* theOutput, uint32_t theCount) {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        return RandomResult::kNoProvider;
    }
    const bool filled = theCount == 0 || CryptGenRandom(provider, theCount, theOutput);
    CryptReleaseContext(provider, 0);
    return filled ? RandomResult::kFilled : RandomResult::kProviderFailed;
}

}  // namespace platform
