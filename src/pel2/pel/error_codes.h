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

// Smart-card service errors and warnings: every code that pcsc-lite's calls return, and the three of Windows' that
// the module meets on Linux too
inline constexpr uint32_t kScardInternalError = 0x80100001;
inline constexpr uint32_t kScardCancelled = 0x80100002;
inline constexpr uint32_t kScardInvalidHandle = 0x80100003;
inline constexpr uint32_t kScardInvalidParameter = 0x80100004;
inline constexpr uint32_t kScardInvalidTarget = 0x80100005;
inline constexpr uint32_t kScardNoMemory = 0x80100006;
inline constexpr uint32_t kScardWaitedTooLong = 0x80100007;
inline constexpr uint32_t kScardInsufficientBuffer = 0x80100008;
inline constexpr uint32_t kScardUnknownReader = 0x80100009;
inline constexpr uint32_t kScardTimeout = 0x8010000A;
inline constexpr uint32_t kScardSharingViolation = 0x8010000B;
inline constexpr uint32_t kScardNoSmartcard = 0x8010000C;
inline constexpr uint32_t kScardUnknownCard = 0x8010000D;
inline constexpr uint32_t kScardCantDispose = 0x8010000E;
inline constexpr uint32_t kScardProtoMismatch = 0x8010000F;
inline constexpr uint32_t kScardNotReady = 0x80100010;
inline constexpr uint32_t kScardInvalidValue = 0x80100011;
inline constexpr uint32_t kScardSystemCancelled = 0x80100012;
inline constexpr uint32_t kScardCommError = 0x80100013;
inline constexpr uint32_t kScardUnknownError = 0x80100014;
inline constexpr uint32_t kScardInvalidAtr = 0x80100015;
inline constexpr uint32_t kScardNotTransacted = 0x80100016;
inline constexpr uint32_t kScardReaderUnavailable = 0x80100017;
inline constexpr uint32_t kScardShutdown = 0x80100018;
inline constexpr uint32_t kScardPciTooSmall = 0x80100019;
inline constexpr uint32_t kScardReaderUnsupported = 0x8010001A;
inline constexpr uint32_t kScardDuplicateReader = 0x8010001B;
inline constexpr uint32_t kScardCardUnsupported = 0x8010001C;
inline constexpr uint32_t kScardNoService = 0x8010001D;
inline constexpr uint32_t kScardServiceStopped = 0x8010001E;
/// pcsc-lite's SCARD_E_UNSUPPORTED_FEATURE as well as Windows' SCARD_E_UNEXPECTED.
inline constexpr uint32_t kScardUnexpected = 0x8010001F;
inline constexpr uint32_t kScardIccInstallation = 0x80100020;
inline constexpr uint32_t kScardIccCreateOrder = 0x80100021;
inline constexpr uint32_t kScardUnsupportedFeature = 0x80100022;
inline constexpr uint32_t kScardDirNotFound = 0x80100023;
inline constexpr uint32_t kScardFileNotFound = 0x80100024;
inline constexpr uint32_t kScardNoDir = 0x80100025;
inline constexpr uint32_t kScardNoFile = 0x80100026;
inline constexpr uint32_t kScardNoAccess = 0x80100027;
inline constexpr uint32_t kScardWriteTooMany = 0x80100028;
inline constexpr uint32_t kScardBadSeek = 0x80100029;
inline constexpr uint32_t kScardInvalidChv = 0x8010002A;
inline constexpr uint32_t kScardUnknownResMng = 0x8010002B;
inline constexpr uint32_t kScardNoSuchCertificate = 0x8010002C;
inline constexpr uint32_t kScardCertificateUnavailable = 0x8010002D;
inline constexpr uint32_t kScardNoReadersAvailable = 0x8010002E;
inline constexpr uint32_t kScardCommDataLost = 0x8010002F;
inline constexpr uint32_t kScardNoKeyContainer = 0x80100030;
inline constexpr uint32_t kScardServerTooBusy = 0x80100031;
inline constexpr uint32_t kScardUnsupportedCard = 0x80100065;
inline constexpr uint32_t kScardUnresponsiveCard = 0x80100066;
inline constexpr uint32_t kScardUnpoweredCard = 0x80100067;
inline constexpr uint32_t kScardResetCard = 0x80100068;
inline constexpr uint32_t kScardRemovedCard = 0x80100069;
inline constexpr uint32_t kScardSecurityViolation = 0x8010006A;
inline constexpr uint32_t kScardWrongChv = 0x8010006B;
inline constexpr uint32_t kScardChvBlocked = 0x8010006C;
inline constexpr uint32_t kScardEof = 0x8010006D;
inline constexpr uint32_t kScardCancelledByUser = 0x8010006E;
inline constexpr uint32_t kScardCardNotAuthenticated = 0x8010006F;

}  // namespace pel
