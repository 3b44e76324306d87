// The APDU frame, the table of commands, and the commands that concern neither PINs, files nor keys.
#include "sim/token/token.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sim/crypto/entropy.h"

namespace sim {
namespace {

constexpr std::array<uint8_t, 4> kHeader = {0x81, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, 3> kExpectedLength = {0x00, 0x16, 0x05};
constexpr size_t kMaxApduSize = 1310;
// Opens the body of a command as well as the answer to it.
constexpr uint8_t kBodyMark = 0x01;
constexpr std::array<uint8_t, 2> kUnderstood = {0x90, 0x00};
constexpr std::array<uint8_t, 2> kMalformed = {0x67, 0x00};

enum InfoTag : uint8_t {
    kLabel = 0,
    kSerial = 1,
    kModel = 3,
    kManufacturer = 5,
    kHardwareVersion = 7,
    kState = 8,
    kRandomValueLength = 9,
};
constexpr uint32_t kInitialised = 0x100;
constexpr uint32_t kUserPinInitialised = 0x200;

// The fields are a view into the APDU, so a Frame must not outlive the bytes it was parsed from.
struct Frame {
    uint8_t command;
    ByteView fields;
};

/// Only the one framing that the token's protocol allows: a long Lc is low byte first, and only for a long body.
std::optional<Frame> ParseFrame(ByteView theApdu) try {
    FieldReader apdu(theApdu);
    const ByteView header = apdu.Take(kHeader.size());
    const uint8_t shortLength = apdu.U8();
    // A zero announces a length of two bytes: 300 is 0x012C and arrives as 00 2C 01.
    const size_t length = shortLength != 0 ? shortLength : apdu.U16();
    FieldReader body(apdu.Take(length));
    // The long form is refused for lengths up to 255, so each length has one encoding. The chain
    // also moves the reader: body.U8() consumes the mark, and the Frame below then starts at the
    // command byte.
    const bool isWellFormed = theApdu.size() <= kMaxApduSize && std::ranges::equal(header, kHeader) &&
                              (shortLength != 0 || length > UINT8_MAX) && body.U8() == kBodyMark &&
                              std::ranges::equal(apdu.TakeRest(), kExpectedLength);
    if (!isWellFormed) return std::nullopt;
    return Frame{body.U8(), body.TakeRest()};
} catch (const Refusal&) {
    return std::nullopt;
}

Bytes Text(std::string_view theText) {
    return {theText.begin(), theText.end()};
}

}  // namespace

// Failures come back at two levels. A bad frame gets the bare kMalformed, with neither mark nor
// status. A command that refuses gets a full answer that still ends in kUnderstood: an unknown
// command gives 01 05 90 00. Callers must therefore read the status byte, not just the last two.
Bytes Token::Process(ByteView theApdu) {
    const std::optional<Frame> frame = ParseFrame(theApdu);
    if (!frame) return ToBytes(kMalformed);
    try {
        return Answer(Status::kOk, Execute(frame->command, frame->fields));
    } catch (const Refusal& refusal) {
        return Answer(refusal.status);
    }
}

// No command in Execute's table has the code 0, so a malformed APDU cannot pass for a known one.
uint8_t Token::CommandOf(ByteView theApdu) {
    const std::optional<Frame> frame = ParseFrame(theApdu);
    return frame ? frame->command : 0;
}

Bytes Token::Answer(Status theStatus, ByteView thePayload) {
    return FieldWriter().U8(kBodyMark).U8(static_cast<uint8_t>(theStatus)).Put(thePayload).Put(kUnderstood).Finish();
}

Bytes Token::Execute(uint8_t theCommand, ByteView theFields) {
    enum Needs : uint8_t { kNothing, kSession, kLogin };
    struct Command {
        uint8_t code;
        Needs needs;
        Bytes (Token::*run)(Request&);
    };
    // The second column decides what is checked before a handler runs. Handlers marked kSession or
    // kLogin may count on request.session pointing at an open session; for those marked kNothing
    // it is not looked up.
    static constexpr auto kCommands = std::to_array<Command>({
        {0x01, kLogin, &Token::CreateFile},      {0x02, kLogin, &Token::DeleteFile},
        {0x03, kSession, &Token::SizeFile},      {0x04, kLogin, &Token::WriteFile},
        {0x05, kSession, &Token::ReadFile},      {0x10, kNothing, &Token::ReadInfo},
        {0x11, kNothing, &Token::WriteInfo},     {0x30, kNothing, &Token::Initialise},
        {0x31, kNothing, &Token::InitUserPin},   {0x32, kNothing, &Token::ChangeSoPin},
        {0x33, kNothing, &Token::ChangeUserPin}, {0x34, kNothing, &Token::VerifySoPin},
        {0x35, kNothing, &Token::VerifyUserPin}, {0x36, kNothing, &Token::OpenSession},
        {0x37, kSession, &Token::CloseSession},  {0x38, kSession, &Token::Login},
        {0x39, kSession, &Token::Logout},        {0x3A, kSession, &Token::ReadLoginState},
        {0x3B, kNothing, &Token::Echo},          {0xA1, kLogin, &Token::DrawRandom},
        {0xA2, kLogin, &Token::GenerateKeyPair}, {0xA4, kLogin, &Token::Sign},
        {0xA5, kSession, &Token::Verify},        {0xA7, kLogin, &Token::DeriveKey},
        {0xA8, kSession, &Token::Encrypt},       {0xA9, kLogin, &Token::Decrypt},
        {0xB0, kLogin, &Token::LoadKey},
    });

    const auto* command = std::ranges::find(kCommands, theCommand, &Command::code);
    Require(command != kCommands.end(), Status::kUnknownCommand);
    Request request(theFields);
    if (command->needs != kNothing) {
        // The session id leads the fields. Taking it here leaves the handler with just its own
        // fields.
        request.session = sessions_.find(ToBytes(request.Take(kSessionSize)));
        // Must precede the login check, which needs a session that exists. An unknown session is
        // thus reported as kNoSuchSession, not as kNotLoggedIn.
        Require(request.session != sessions_.end(), Status::kNoSuchSession);
        Require(command->needs != kLogin || request.IsLoggedIn(), Status::kNotLoggedIn);
    }
    return (this->*command->run)(request);
}

Bytes Token::InfoValue(uint8_t theTag) const {
    switch (theTag) {
        case kLabel: {
            Bytes label = memory_.label;
            // Pads a copy with spaces to the fixed size; the stored label keeps the length in
            // which it was written.
            label.resize(kLabelSize, ' ');
            return label;
        }
        case kSerial:
            return memory_.serial;
        case kModel:
            return Text("UlvarKey sim");
        case kManufacturer:
            return Text("Ulvaris plc");
        case kHardwareVersion:
            // The minor number comes before the major one: version 1.2 gives 0, 0, 2, 1.
            return {0, 0, memory_.model.hardwareMinor, memory_.model.hardwareMajor};
        case kState:
            // The two flags add up: 0 for a blank token, 0x100 with only the SO PIN set, 0x300
            // with both.
            return FieldWriter()
                .U32((memory_.soPin.IsSet() ? kInitialised : 0) | (memory_.userPin.IsSet() ? kUserPinInitialised : 0))
                .Finish();
        case kRandomValueLength:
            return FieldWriter().U32(memory_.model.randomValueLength).Finish();
        default:
            throw Refusal{Status::kBadIndex};
    }
}

Bytes Token::ReadInfo(Request& theRequest) {
    const uint8_t tag = theRequest.U8();
    theRequest.End();
    return FieldWriter().U8Prefixed(InfoValue(tag)).Finish();
}

// The fields are read to their end before the tag is judged, so a malformed command is refused as
// such, whatever its tag. A tag that does not exist gets kForbidden here, whereas ReadInfo answers
// kBadIndex.
Bytes Token::WriteInfo(Request& theRequest) {
    const uint8_t tag = theRequest.U8();
    const ByteView value = theRequest.U8Prefixed();
    theRequest.End();
    Require(tag == kLabel, Status::kForbidden);
    Require(value.size() <= kLabelSize, Status::kBadLength);
    memory_.label = ToBytes(value);
    return {};
}

// The data comes back with its length in front, just as it was sent.
Bytes Token::Echo(Request& theRequest) {
    const ByteView data = theRequest.U8Prefixed();
    theRequest.End();
    return FieldWriter().U8Prefixed(data).Finish();
}

Bytes Token::DrawRandom(Request& theRequest) {
    const uint8_t count = theRequest.U8();
    const ByteView seed = theRequest.U8Prefixed();  // the system's generator has no use for it
    theRequest.End();
    // The seed has to keep to the limit although it is not used, so an overlong one fails the
    // command just as too high a count does.
    Require(count <= kMaxChunk && seed.size() <= kMaxChunk, Status::kBadLength);
    return RandomBytes(count);
}

}  // namespace sim
