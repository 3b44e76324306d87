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

constexpr Translation kTranslations[] = {
    {pel::kSuccess, CKR_OK},
    {pel::kErrorGenFailure, CKR_DEVICE_REMOVED},
    {pel::kErrorOperationAborted, CKR_DEVICE_REMOVED},
    {pel::kErrorDeviceNotConnected, CKR_DEVICE_REMOVED},
    {pel::kErrorDeviceRemoved, CKR_DEVICE_REMOVED},
    {pel::kScardReaderUnavailable, CKR_DEVICE_REMOVED},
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
    {pel::kScardInvalidChv, CKR_PIN_INCORRECT},
};

}  // namespace

CK_RV StatusToCkr(uint32_t theCode) {
    const auto* found = std::ranges::find(kTranslations, theCode, &Translation::code);
    return found != std::end(kTranslations) ? found->result : CKR_DEVICE_ERROR;
}

}  // namespace orb
