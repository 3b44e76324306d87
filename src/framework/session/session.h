// A session with its link to the token.
#pragma once

#include "framework/session/session_frame.h"

namespace ulpk {

/// The link is weak: when the slot drops a removed token, every later call finds it gone.
class Session final : public SessionFrame {
public:
    explicit Session(const TokenPtr& theToken) : SessionFrame(*theToken), token_(theToken) {}

    TokenPtr GetToken() const override { return token_.lock(); }

private:
    std::weak_ptr<Token> token_;
};

}  // namespace ulpk
