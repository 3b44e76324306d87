// The token's commands for PINs, device sessions and logins.
#include "sim/crypto/entropy.h"
#include "sim/token/token.h"

namespace sim {

void Token::SkipRandomValue(Request& theRequest) const {
    Require(theRequest.U8Prefixed().size() == memory_.model.randomValueLength, Status::kBadLength);
}

Bytes Token::Initialise(Request& theRequest) {
    const ByteView soPin = theRequest.U8Prefixed();
    SkipRandomValue(theRequest);
    const ByteView label = theRequest.U8Prefixed();
    theRequest.End();
    Require(label.size() == kLabelSize, Status::kBadLength);
    if (memory_.soPin.IsSet()) memory_.soPin.Verify(soPin);

    memory_.soPin.Set(soPin);
    memory_.userPin = {};
    memory_.label = ToBytes(label);
    memory_.files.clear();
    DropSessions();
    return {};
}

// Whoever sets a new user PIN must not get at the old user's secrets with it.
Bytes Token::InitUserPin(Request& theRequest) {
    const ByteView soPin = theRequest.U8Prefixed();
    const ByteView userPin = theRequest.U8Prefixed();
    theRequest.End();
    memory_.soPin.Verify(soPin);

    memory_.userPin.Set(userPin);
    memory_.files.erase(memory_.files.lower_bound(kFirstPrivateFile), memory_.files.end());
    for (auto& [id, session] : sessions_) session.isLoggedIn = false;
    return {};
}

Bytes Token::ChangeSoPin(Request& theRequest) {
    const ByteView oldPin = theRequest.U8Prefixed();
    const ByteView newPin = theRequest.U8Prefixed();
    theRequest.End();
    memory_.soPin.Verify(oldPin);
    memory_.soPin.Set(newPin);
    return {};
}

Bytes Token::ChangeUserPin(Request& theRequest) {
    const ByteView oldPin = theRequest.U8Prefixed();
    const ByteView newPin = theRequest.U8Prefixed();
    SkipRandomValue(theRequest);
    theRequest.End();
    memory_.userPin.Verify(oldPin);
    memory_.userPin.Set(newPin);
    return {};
}

Bytes Token::VerifySoPin(Request& theRequest) {
    const ByteView pin = theRequest.U8Prefixed();
    theRequest.End();
    memory_.soPin.Verify(pin);
    return {};
}

Bytes Token::VerifyUserPin(Request& theRequest) {
    const ByteView pin = theRequest.U8Prefixed();
    theRequest.End();
    memory_.userPin.Verify(pin);
    return {};
}

Bytes Token::OpenSession(Request& theRequest) {
    theRequest.End();
    Require(sessions_.size() < kMaxSessions, Status::kTooManySessions);
    return sessions_.emplace(RandomBytes(kSessionSize), Session{}).first->first;
}

Bytes Token::CloseSession(Request& theRequest) {
    theRequest.End();
    sessions_.erase(theRequest.session);
    return {};
}

Bytes Token::Login(Request& theRequest) {
    VerifyUserPin(theRequest);
    theRequest.IsLoggedIn() = true;
    return {};
}

Bytes Token::Logout(Request& theRequest) {
    theRequest.End();
    theRequest.IsLoggedIn() = false;
    return {};
}

Bytes Token::ReadLoginState(Request& theRequest) {
    constexpr uint32_t kUserLoggedIn = 0x2;
    theRequest.End();
    return FieldWriter().U32(theRequest.IsLoggedIn() ? kUserLoggedIn : 0).Finish();
}

}  // namespace sim
