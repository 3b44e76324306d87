// The result codes of the buffers, the smart-card service and the token. They are Windows' numbers on both systems
// and carry Windows' names, though the token gives some of them a meaning of its own.
#pragma once

#include <cstdint>

namespace pel {

inline constexpr uint32_t kSuccess = 0;

// System errors
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorArenaTrashed = 7;
inline constexpr uint32_t kErrorInvalidData = 13;
inline constexpr uint32_t kErrorBadCommand = 22;
inline constexpr uint32_t kErrorGenFailure = 31;
inline constexpr uint32_t kErrorFcbUnavailable = 35;
inline constexpr uint32_t kErrorNotSupported = 50;
inline constexpr uint32_t kErrorTooManySessions = 69;
inline constexpr uint32_t kErrorFileExists = 80;
inline constexpr uint32_t kErrorDiskFull = 112;
inline constexpr uint32_t kErrorBadDriverLevel = 119;
inline constexpr uint32_t kErrorCallNotImplemented = 120;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kErrorBusy = 170;
inline constexpr uint32_t kErrorCheckoutRequired = 221;
inline constexpr uint32_t kErrorNoData = 232;
inline constexpr uint32_t kErrorMoreData = 234;
inline constexpr uint32_t kErrorDataChecksumError = 323;
inline constexpr uint32_t kErrorMarshallOverflow = 603;
inline constexpr uint32_t kErrorOperationAborted = 995;
inline constexpr uint32_t kErrorDeviceNotPartitioned = 1107;
inline constexpr uint32_t kErrorDeviceNotConnected = 1167;
inline constexpr uint32_t kErrorBadDevice = 1200;
inline constexpr uint32_t kErrorNoSuchLogonSession = 1312;
inline constexpr uint32_t kErrorInternalError = 1359;
inline constexpr uint32_t kErrorLogonSessionExists = 1363;
inline constexpr uint32_t kErrorBadLogonSessionState = 1365;
inline constexpr uint32_t kErrorInvalidIndex = 1413;
inline constexpr uint32_t kErrorDeviceRemoved = 1617;
inline constexpr uint32_t kErrorFunctionFailed = 1627;
inline constexpr uint32_t kErrorProductVersion = 1638;
inline constexpr uint32_t kRpcStringTooLong = 1743;
inline constexpr uint32_t kErrorDsObjectResultsTooLarge = 8248;
inline constexpr uint32_t kErrorDsOffsetRangeError = 8262;
inline constexpr uint32_t kErrorDsNoRequestedAttsFound = 8308;
inline constexpr uint32_t kErrorDsCantDelete = 8398;
inline constexpr uint32_t kWsaFault = 10014;
inline constexpr uint32_t kWsaNotInitialised = 10093;

// COM errors
inline constexpr uint32_t kENotImpl = 0x80004001;

// Crypto-provider errors
inline constexpr uint32_t kNteBadKey = 0x80090003;
inline constexpr uint32_t kNteBadLen = 0x80090004;
inline constexpr uint32_t kNteBadSignature = 0x80090006;
inline constexpr uint32_t kNteBadAlgId = 0x80090008;
inline constexpr uint32_t kNteNoMemory = 0x8009000E;
inline constexpr uint32_t kNteFail = 0x80090020;

// Smart-card service errors and warnings
inline constexpr uint32_t kScardSharingViolation = 0x8010000B;
inline constexpr uint32_t kScardNoSmartcard = 0x8010000C;
inline constexpr uint32_t kScardProtoMismatch = 0x8010000F;
inline constexpr uint32_t kScardReaderUnavailable = 0x80100017;
inline constexpr uint32_t kScardNoService = 0x8010001D;
inline constexpr uint32_t kScardServiceStopped = 0x8010001E;
inline constexpr uint32_t kScardNoAccess = 0x80100027;
inline constexpr uint32_t kScardInvalidChv = 0x8010002A;
inline constexpr uint32_t kScardNoReadersAvailable = 0x8010002E;
inline constexpr uint32_t kScardResetCard = 0x80100068;
inline constexpr uint32_t kScardRemovedCard = 0x80100069;

}  // namespace pel
