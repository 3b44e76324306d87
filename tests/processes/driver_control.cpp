// The PC/SC calls that steer the reader driver, kept apart so that no test sees a system header's macros.
#include "tests/processes/driver_control.h"

#include <winscard.h>

#include <array>
#include <span>

#include "sim/driver/control.h"

namespace test {
namespace {

constexpr const char* kReader = "Ulvaris UlvarKey 00 00";
/// Longer than pcscd takes to look at its readers again.
constexpr DWORD kNoticeTimeoutMs = 10000;

/// A direct connection, which needs no token in the reader.
LONG Control(SCARDCONTEXT theContext, uint32_t theCode, std::span<const uint8_t> theInput) {
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    LONG result = SCardConnect(theContext, kReader, SCARD_SHARE_DIRECT, 0, &card, &protocol);
    if (result != SCARD_S_SUCCESS) return result;
    DWORD returned = 0;
    result = SCardControl(card, theCode, theInput.data(), theInput.size(), nullptr, 0, &returned);
    SCardDisconnect(card, SCARD_LEAVE_CARD);
    return result;
}

LONG AwaitPresence(SCARDCONTEXT theContext, bool theIsPresent) {
    SCARD_READERSTATE state{};
    state.szReader = kReader;
    state.dwCurrentState = SCARD_STATE_UNAWARE;
    while (true) {
        const LONG result = SCardGetStatusChange(theContext, kNoticeTimeoutMs, &state, 1);
        if (result != SCARD_S_SUCCESS) return result;
        if (((state.dwEventState & SCARD_STATE_PRESENT) != 0) == theIsPresent) return SCARD_S_SUCCESS;
        state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
    }
}

/// Runs the step on a context of its own.
template <class Step>
uint32_t WithContext(Step theStep) {
    SCARDCONTEXT context = 0;
    LONG result = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
    if (result != SCARD_S_SUCCESS) return result;
    result = theStep(context);
    SCardReleaseContext(context);
    return result;
}

}  // namespace

uint32_t SetTokenPresent(bool theIsPresent) {
    const std::array<uint8_t, 1> order = {static_cast<uint8_t>(theIsPresent ? 1 : 0)};
    return WithContext([&](SCARDCONTEXT context) {
        const LONG result = Control(context, sim::driver::kSetPresence, order);
        return result == SCARD_S_SUCCESS ? AwaitPresence(context, theIsPresent) : result;
    });
}

}  // namespace test
