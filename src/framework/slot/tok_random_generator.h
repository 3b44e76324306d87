// Sources of random bytes: the token's, and the module's own.
#pragma once

#include "framework/slot/token.h"
#include "support/system.h"

namespace ulpk {

class TokRandomGenerator {
public:
    explicit TokRandomGenerator(Token& theToken) : token_(theToken) {}
    virtual ~TokRandomGenerator() = default;

    virtual void Generate(pel::MutableByteView theOutput) { token_.GenerateRandom(theOutput); }

private:
    Token& token_;
};

/// The system's source, which serves where the host gives no entropy and where the token's random needs a login that
/// the caller does not have.
inline void GenerateModuleRandom(pel::MutableByteView theOutput) {
    const size_t count = qor::GenerateSystemRandom(theOutput.data(), theOutput.size());
    Require(count == theOutput.size(), CKR_FUNCTION_FAILED, "Cannot get system entropy");
}

}  // namespace ulpk
