// A source of random bytes over a token.
#pragma once

#include "framework/slot/token.h"

namespace ulpk {

class TokRandomGenerator {
public:
    explicit TokRandomGenerator(Token& theToken) : token_(theToken) {}
    virtual ~TokRandomGenerator() = default;

    virtual void Generate(pel::MutableByteView theOutput) { token_.GenerateRandom(theOutput); }

private:
    Token& token_;
};

}  // namespace ulpk
