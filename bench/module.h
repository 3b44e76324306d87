// A PKCS#11 module, loaded and initialised as a host with threads does it.
#pragma once

#include <memory>
#include <source_location>
#include <vector>

#include "cryptoki/cryptoki.h"

namespace bench {

/// Throws unless the call succeeded: a refusal would be timed as very fast work.
void Check(CK_RV theResult, std::source_location thePlace = std::source_location::current());

class Module {
public:
    /// Every slot must hold a blank token. Each is given both PINs, and the user stays logged in.
    explicit Module(const char* thePath);
    ~Module();

    const CK_FUNCTION_LIST* operator->() const { return functions_; }
    /// On the slot of that place in the slot list.
    CK_SESSION_HANDLE OpenSession(size_t theSlot = 0) const;

private:
    void PrepareToken(size_t theSlot);

    std::unique_ptr<void, int (*)(void*)> library_;
    CK_FUNCTION_LIST* functions_ = nullptr;
    std::vector<CK_SLOT_ID> slots_;
};

}  // namespace bench
