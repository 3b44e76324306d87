// The table of device codes.
#include "token/storage/device_status.h"

#include <algorithm>

#include "pel2/pel/error_codes.h"

namespace orb {
namespace {

struct Translation {
    uint32_t code;
    CK_RV result;
};

/// Every code of the smart-card service has a row, so that none becomes CKR_DEVICE_ERROR by being forgotten; the
/// token's own codes that are not listed do.
constexpr Translation kTranslations[] = {
    {pel::kSuccess, CKR_OK},

    // A garbled answer. A host looks at the slot again after CKR_DEVICE_REMOVED, and gives up on CKR_DEVICE_ERROR;
    // the look finds whether the token is still there, and if it is, its sessions go on.
    {pel::kErrorGenFailure, CKR_DEVICE_REMOVED},

    // The token has gone, or the connection to it has: its sessions go with it.
    {pel::kErrorOperationAborted, CKR_DEVICE_REMOVED},
    {pel::kErrorDeviceNotConnected, CKR_DEVICE_REMOVED},
    {pel::kErrorDeviceRemoved, CKR_DEVICE_REMOVED},
    {pel::kScardReaderUnavailable, CKR_DEVICE_REMOVED},
    {pel::kScardRemovedCard, CKR_DEVICE_REMOVED},
    {pel::kScardNoSmartcard, CKR_DEVICE_REMOVED},
    {pel::kScardUnknownReader, CKR_DEVICE_REMOVED},
    {pel::kScardNoReadersAvailable, CKR_DEVICE_REMOVED},

    // The token's answers
    {pel::kErrorFcbUnavailable, CKR_USER_PIN_NOT_INITIALIZED},
    {pel::kErrorDeviceNotPartitioned, CKR_USER_PIN_NOT_INITIALIZED},
    {pel::kErrorTooManySessions, CKR_SESSION_COUNT},
    {pel::kErrorFileExists, CKR_FUNCTION_FAILED},
    {pel::kErrorCallNotImplemented, CKR_FUNCTION_FAILED},
    {pel::kErrorBusy, CKR_FUNCTION_FAILED},
    {pel::kErrorMoreData, CKR_FUNCTION_FAILED},
    {pel::kErrorInvalidIndex, CKR_FUNCTION_FAILED},
    {pel::kErrorFunctionFailed, CKR_FUNCTION_FAILED},
    {pel::kRpcStringTooLong, CKR_FUNCTION_FAILED},
    {pel::kNteBadLen, CKR_FUNCTION_FAILED},
    {pel::kErrorDiskFull, CKR_DEVICE_MEMORY},
    {pel::kErrorDsObjectResultsTooLarge, CKR_DEVICE_MEMORY},
    {pel::kWsaNotInitialised, CKR_DEVICE_MEMORY},
    {pel::kErrorBadDriverLevel, CKR_GENERAL_ERROR},
    {pel::kErrorNoData, CKR_GENERAL_ERROR},
    {pel::kErrorMarshallOverflow, CKR_GENERAL_ERROR},
    {pel::kErrorDsOffsetRangeError, CKR_GENERAL_ERROR},
    {pel::kErrorDsNoRequestedAttsFound, CKR_GENERAL_ERROR},
    {pel::kWsaFault, CKR_GENERAL_ERROR},
    {pel::kErrorCheckoutRequired, CKR_USER_ALREADY_LOGGED_IN},
    {pel::kErrorNoSuchLogonSession, CKR_SESSION_HANDLE_INVALID},
    {pel::kErrorLogonSessionExists, CKR_SESSION_EXISTS},
    {pel::kErrorBadLogonSessionState, CKR_USER_NOT_LOGGED_IN},
    {pel::kNteBadKey, CKR_KEY_TYPE_INCONSISTENT},
    {pel::kNteBadSignature, CKR_SIGNATURE_INVALID},

    // The service speaks for the card
    {pel::kScardInvalidChv, CKR_PIN_INCORRECT},
    {pel::kScardWrongChv, CKR_PIN_INCORRECT},
    {pel::kScardChvBlocked, CKR_PIN_LOCKED},
    {pel::kScardCardNotAuthenticated, CKR_USER_NOT_LOGGED_IN},
    {pel::kScardUnknownCard, CKR_TOKEN_NOT_RECOGNIZED},
    {pel::kScardInvalidAtr, CKR_TOKEN_NOT_RECOGNIZED},
    {pel::kScardCardUnsupported, CKR_TOKEN_NOT_RECOGNIZED},
    {pel::kScardUnsupportedCard, CKR_TOKEN_NOT_RECOGNIZED},
    {pel::kScardCancelled, CKR_FUNCTION_CANCELED},
    {pel::kScardCancelledByUser, CKR_FUNCTION_CANCELED},
    {pel::kScardNoMemory, CKR_HOST_MEMORY},

    // The token is there, but the service, the reader or the card failed this time; the same request may succeed
    // later. A reset gets here only when reconnecting has not settled it.
    {pel::kScardInternalError, CKR_DEVICE_ERROR},
    // A card handle that the service does not know, such as one that an application handed in by mistake
    {pel::kScardInvalidHandle, CKR_DEVICE_ERROR},
    {pel::kScardInvalidParameter, CKR_DEVICE_ERROR},
    {pel::kScardInvalidTarget, CKR_DEVICE_ERROR},
    {pel::kScardWaitedTooLong, CKR_DEVICE_ERROR},
    {pel::kScardInsufficientBuffer, CKR_DEVICE_ERROR},
    {pel::kScardTimeout, CKR_DEVICE_ERROR},
    {pel::kScardSharingViolation, CKR_DEVICE_ERROR},
    {pel::kScardCantDispose, CKR_DEVICE_ERROR},
    {pel::kScardProtoMismatch, CKR_DEVICE_ERROR},
    {pel::kScardNotReady, CKR_DEVICE_ERROR},
    {pel::kScardInvalidValue, CKR_DEVICE_ERROR},
    {pel::kScardSystemCancelled, CKR_DEVICE_ERROR},
    {pel::kScardCommError, CKR_DEVICE_ERROR},
    {pel::kScardUnknownError, CKR_DEVICE_ERROR},
    {pel::kScardNotTransacted, CKR_DEVICE_ERROR},
    {pel::kScardShutdown, CKR_DEVICE_ERROR},
    {pel::kScardPciTooSmall, CKR_DEVICE_ERROR},
    {pel::kScardReaderUnsupported, CKR_DEVICE_ERROR},
    {pel::kScardDuplicateReader, CKR_DEVICE_ERROR},
    {pel::kScardUnexpected, CKR_DEVICE_ERROR},
    {pel::kScardUnsupportedFeature, CKR_DEVICE_ERROR},
    {pel::kScardNoAccess, CKR_DEVICE_ERROR},
    {pel::kScardCommDataLost, CKR_DEVICE_ERROR},
    {pel::kScardServerTooBusy, CKR_DEVICE_ERROR},
    {pel::kScardUnresponsiveCard, CKR_DEVICE_ERROR},
    {pel::kScardUnpoweredCard, CKR_DEVICE_ERROR},
    {pel::kScardResetCard, CKR_DEVICE_ERROR},
    {pel::kScardSecurityViolation, CKR_DEVICE_ERROR},
    {pel::kScardEof, CKR_DEVICE_ERROR},
    // A service that has stopped may start again, and the token with it.
    {pel::kScardNoService, CKR_DEVICE_ERROR},
    {pel::kScardServiceStopped, CKR_DEVICE_ERROR},
    // Codes of the service's card file system, which the module never asks for
    {pel::kScardIccInstallation, CKR_DEVICE_ERROR},
    {pel::kScardIccCreateOrder, CKR_DEVICE_ERROR},
    {pel::kScardDirNotFound, CKR_DEVICE_ERROR},
    {pel::kScardFileNotFound, CKR_DEVICE_ERROR},
    {pel::kScardNoDir, CKR_DEVICE_ERROR},
    {pel::kScardNoFile, CKR_DEVICE_ERROR},
    {pel::kScardWriteTooMany, CKR_DEVICE_ERROR},
    {pel::kScardBadSeek, CKR_DEVICE_ERROR},
    {pel::kScardUnknownResMng, CKR_DEVICE_ERROR},
    {pel::kScardNoSuchCertificate, CKR_DEVICE_ERROR},
    {pel::kScardCertificateUnavailable, CKR_DEVICE_ERROR},
    {pel::kScardNoKeyContainer, CKR_DEVICE_ERROR},
};

}  // namespace

CK_RV StatusToCkr(uint32_t theCode) {
    const auto* found = std::ranges::find(kTranslations, theCode, &Translation::code);
    return found != std::end(kTranslations) ? found->result : CKR_DEVICE_ERROR;
}

bool MeansTokenGone(uint32_t theCode) {
    return theCode != pel::kErrorGenFailure && StatusToCkr(theCode) == CKR_DEVICE_REMOVED;
}

}  // namespace orb
