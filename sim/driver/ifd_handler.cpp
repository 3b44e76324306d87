// A reader driver for pcscd (IFD handler, version 3) with one simulated token, which is blank when pcscd starts and
// lasts for as long as it runs. pcscd calls a driver from one thread at a time unless the driver claims more. A test
// may pull the token through SCardControl (sim/driver/control.h).
#pragma GCC visibility push(default)
extern "C" {
#include <ifdhandler.h>
}
#pragma GCC visibility pop

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

#include "sim/driver/control.h"
#include "sim/token/token.h"

namespace {

/// The shortest answer to reset that offers T=1 (ISO 7816-3).
constexpr std::array<uint8_t, 4> kAtr = {0x3B, 0x80, 0x01, 0x81};

sim::Token& TheToken() {
    static auto* const token = new sim::Token;
    return *token;
}

/// pcscd asks from a thread of its own whether the token is there.
std::atomic<bool>& IsTokenPresent() {
    static std::atomic<bool> isPresent = true;
    return isPresent;
}

RESPONSECODE CopyOut(sim::ByteView theValue, PUCHAR theBuffer, PDWORD theLength) {
    if (theValue.size() > std::exchange(*theLength, theValue.size())) return IFD_ERROR_INSUFFICIENT_BUFFER;
    std::ranges::copy(theValue, theBuffer);
    return IFD_SUCCESS;
}

}  // namespace

extern "C" {

RESPONSECODE IFDHCreateChannel(DWORD, DWORD) {
    return IFD_SUCCESS;
}

RESPONSECODE IFDHCreateChannelByName(DWORD, LPSTR) {
    return IFD_SUCCESS;
}

RESPONSECODE IFDHCloseChannel(DWORD) {
    return IFD_SUCCESS;
}

RESPONSECODE IFDHICCPresence(DWORD) {
    return IsTokenPresent() ? IFD_ICC_PRESENT : IFD_ICC_NOT_PRESENT;
}

RESPONSECODE IFDHGetCapabilities(DWORD, DWORD theTag, PDWORD theLength, PUCHAR theValue) {
    return theTag == TAG_IFD_ATR ? CopyOut(kAtr, theValue, theLength) : IFD_ERROR_TAG;
}

RESPONSECODE IFDHSetCapabilities(DWORD, DWORD, DWORD, PUCHAR) {
    return IFD_ERROR_TAG;
}

RESPONSECODE IFDHSetProtocolParameters(DWORD, DWORD, UCHAR, UCHAR, UCHAR, UCHAR) {
    return IFD_SUCCESS;
}

RESPONSECODE IFDHControl(DWORD, DWORD theCode, PUCHAR theInput, DWORD theInputLength, PUCHAR, DWORD,
                         LPDWORD theReturned) {
    *theReturned = 0;
    if (theCode != sim::driver::kSetPresence || theInputLength != 1) return IFD_ERROR_NOT_SUPPORTED;
    IsTokenPresent() = theInput[0] != 0;
    return IFD_SUCCESS;
}

// pcscd resets the card of a client that ends without disconnecting, which rids the token of that client's sessions.
RESPONSECODE IFDHPowerICC(DWORD, DWORD theAction, PUCHAR theAtr, PDWORD theAtrLength) {
    TheToken().DropSessions();
    if (theAction != IFD_POWER_DOWN && !IsTokenPresent()) return IFD_ERROR_POWER_ACTION;
    return CopyOut(theAction == IFD_POWER_DOWN ? sim::ByteView() : kAtr, theAtr, theAtrLength);
}

RESPONSECODE IFDHTransmitToICC(DWORD, SCARD_IO_HEADER, PUCHAR theApdu, DWORD theApduLength, PUCHAR theAnswer,
                               PDWORD theAnswerLength, PSCARD_IO_HEADER) try {
    if (!IsTokenPresent()) return IFD_ICC_NOT_PRESENT;
    return CopyOut(TheToken().Process({theApdu, theApduLength}), theAnswer, theAnswerLength);
} catch (...) {
    return IFD_COMMUNICATION_ERROR;
}

}  // extern "C"
