// A simulated token with both PINs set and one device session whose user is logged in.
#pragma once

#include <gtest/gtest.h>

#include "sim/token/token.h"
#include "tests/sim/commands.h"

namespace sim {

class LoggedInToken : public testing::Test {
protected:
    void SetUp() override {
        Ok(0x30, Initialisation("so secret"));
        Ok(0x31, Pin("so secret").U8Prefixed(Text("user secret")));
        session_ = Ok(0x36);
        Ok(0x38, S().U8Prefixed(Text("user secret")));
    }

    /// Fields that begin with the device session.
    Fields S() const { return Fields().Put(session_); }

    Status Try(uint8_t theCommand, const Fields& theFields = {}) {
        return StatusOf(token_.Process(Apdu(theCommand, theFields)));
    }

    Bytes Ok(uint8_t theCommand, const Fields& theFields = {}) {
        const Bytes answer = token_.Process(Apdu(theCommand, theFields));
        EXPECT_EQ(StatusOf(answer), Status::kOk) << "command " << std::hex << int{theCommand};
        return PayloadOf(answer);
    }

    Token token_;
    Bytes session_;
};

}  // namespace sim
