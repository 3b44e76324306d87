// The token's commands by name, for tests that watch them or make them fail.
#pragma once

#include <atomic>

#include "sim/control.h"

namespace test::command {

inline constexpr uint8_t kReadInfo = 0x10;
inline constexpr uint8_t kChangeUserPin = 0x33;
inline constexpr uint8_t kOpenSession = 0x36;
inline constexpr uint8_t kCloseSession = 0x37;
inline constexpr uint8_t kLogin = 0x38;
inline constexpr uint8_t kLogout = 0x39;
inline constexpr uint8_t kReadLoginState = 0x3A;
inline constexpr uint8_t kRandom = 0xA1;
inline constexpr uint8_t kGenerateKeyPair = 0xA2;
inline constexpr uint8_t kSign = 0xA4;
inline constexpr uint8_t kEncrypt = 0xA8;
inline constexpr uint8_t kLoadKey = 0xB0;

/// Codes of a failing transport and of a token that has lost the device session.
inline constexpr uint32_t kCommunicationError = 0x80100013;
inline constexpr uint32_t kNoSuchSession = 1312;

/// Runs the change on the next theTimes exchanges of that command.
template <class Change>
void OnNext(uint8_t theCommand, int theTimes, Change theChange) {
    const auto left = std::make_shared<std::atomic<int>>(theTimes);
    sim::BeforeApdu(sim::kEveryApdu, [=](sim::Exchange& exchange) {
        if (exchange.command == theCommand && (*left)-- > 0) theChange(exchange);
    });
}

/// The next theTimes commands of that kind end with the transport's code and never reach the token.
inline void Fail(uint8_t theCommand, uint32_t theCode, int theTimes = 1) {
    OnNext(theCommand, theTimes, [=](sim::Exchange& exchange) { exchange.transportError = theCode; });
}

/// The next theTimes commands of that kind get that status from the token, which never sees them.
inline void Refuse(uint8_t theCommand, sim::Status theStatus, int theTimes = 1) {
    OnNext(theCommand, theTimes, [=](sim::Exchange& exchange) { exchange.answer = sim::StatusAnswer(theStatus); });
}

}  // namespace test::command
