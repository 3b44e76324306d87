// One command's round trip. An APDU is 81 00 00 00, Lc, 01, the command byte, its fields, and Le;
// an answer is 01, the token's status, the payload, and 90 00.
#include <algorithm>
#include <array>

#include "device/ul_scard.h"
#include "pel2/pel/bytes.h"
#include "pel2/pel/error_codes.h"
#include "pel2/win/apdu_lengths.h"

namespace {

constexpr std::array<uint8_t, 4> kHeader{0x81, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, 2> kSuccessWords{0x90, 0x00};

/// Opens a command's body and an answer's data. The command byte, or the status, follows it.
constexpr uint8_t kMarker = 0x01;
constexpr size_t kOpeningSize = 2;

/// Of a long Lc, and of the Le that every command ends in.
constexpr size_t kExtendedLengthSize = 3;

struct StatusCode {
    uint8_t status;
    uint32_t code;
};

constexpr auto kStatusCodes = std::to_array<StatusCode>({
    {0, pel::kSuccess},
    {1, pel::kErrorMoreData},
    {2, pel::kErrorBadDriverLevel},
    {3, pel::kErrorMarshallOverflow},
    {4, pel::kErrorBusy},
    {5, pel::kErrorBadCommand},
    {6, pel::kErrorProductVersion},
    {7, pel::kErrorCallNotImplemented},
    {11, pel::kErrorInternalError},
    {18, pel::kNteBadSignature},
    {21, pel::kErrorInvalidIndex},
    {23, pel::kRpcStringTooLong},
    {24, pel::kErrorDataChecksumError},
    {25, pel::kErrorDiskFull},
    {32, pel::kScardInvalidChv},
    {33, pel::kErrorDsNoRequestedAttsFound},
    {35, pel::kErrorDeviceNotPartitioned},
    {36, pel::kNteBadAlgId},
    {37, pel::kNteBadKey},
    {38, pel::kErrorNoData},
    {39, pel::kNteBadLen},
    {40, pel::kErrorTooManySessions},
    {41, pel::kErrorNoSuchLogonSession},
    {47, pel::kErrorCheckoutRequired},
    {48, pel::kErrorBadLogonSessionState},
    {49, pel::kErrorLogonSessionExists},
    {103, pel::kErrorDiskFull},
    {104, pel::kErrorDsObjectResultsTooLarge},
    {105, pel::kErrorFileNotFound},
    {106, pel::kErrorFileExists},
    {107, pel::kErrorDsOffsetRangeError},
    {108, pel::kErrorFunctionFailed},
    {109, pel::kWsaFault},
    {110, pel::kErrorDsCantDelete},
});

}  // namespace

Answer UlSCard::Exchange(Command theCommand, Fields theFields) {
    size_t apduLength = 0;
    size_t dataLength = 0;
    uint32_t code = WriteCommand(theCommand, theFields, apduLength);
    if (code == 0) code = Transmit(apduLength, dataLength);
    if (code != 0) return {code, {}, response_};
    return {0, pel::ByteView(response_).first(dataLength).subspan(kOpeningSize), response_};
}

uint32_t UlSCard::WriteCommand(Command theCommand, Fields theFields, size_t& theApduLength) {
    constexpr size_t kMaxBodyLength = kCommandBufferSize - kHeader.size() - 2 * kExtendedLengthSize;
    size_t bodyLength = kOpeningSize;
    for (const field::Field& field : theFields) {
        bodyLength += field.GetSize();
        if (!field.NumberFits() || bodyLength > kMaxBodyLength) return pel::kNteBadLen;
    }

    // It fits, so no write below can fail.
    pel::BufferShifting cursor(command_);
    cursor.Skip(BeginCommand(bodyLength));
    cursor.WriteUInt8(kMarker);
    cursor.WriteUInt8(static_cast<uint8_t>(theCommand));
    for (const field::Field& field : theFields) {
        for (size_t i = 0; i < field.width; ++i) cursor.WriteUInt8(static_cast<uint8_t>(field.number >> (8 * i)));
        cursor.WriteBytes(field.bytes);
    }
    win::EncodeLe(cursor, response_.size(), true);
    theApduLength = command_.size() - cursor.size();
    return 0;
}

size_t UlSCard::BeginCommand(size_t theBodyLength) {
    pel::BufferShifting cursor(command_);
    cursor.WriteBytes(kHeader);
    win::EncodeLc(cursor, theBodyLength);
    return command_.size() - cursor.size();
}

uint32_t UlSCard::Transmit(size_t theApduLength, size_t& theDataLength) {
    size_t received = 0;
    const uint32_t code = win::Transmit(*card_, {command_.data(), theApduLength}, response_, received);
    pel::WipeMemory(command_.data(), theApduLength);  // It may have carried a PIN or a private key.

    // From the transport, "file not found" means the device; it must not pass for the token's word on a file.
    if (code == pel::kErrorFileNotFound) return pel::kErrorDeviceRemoved;
    if (code != 0) return code;
    if (received < kSuccessWords.size() || received > response_.size()) return pel::kErrorGenFailure;

    theDataLength = received - kSuccessWords.size();
    if (!std::ranges::equal(pel::ByteView(response_).subspan(theDataLength, kSuccessWords.size()), kSuccessWords))
        return pel::kErrorBadCommand;
    return CheckResponse(theDataLength);
}

uint32_t UlSCard::CheckResponse(size_t theDataLength) const {
    if (theDataLength < kOpeningSize) return pel::kErrorGenFailure;
    if (response_.data()[0] != kMarker) return pel::kErrorBadCommand;
    return MapDeviceStatus(response_.data()[1]);
}

uint32_t UlSCard::MapDeviceStatus(uint8_t theStatus) {
    const auto* const found = std::ranges::find(kStatusCodes, theStatus, &StatusCode::status);
    return found == kStatusCodes.end() ? pel::kErrorGenFailure : found->code;
}
