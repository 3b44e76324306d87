// The PC/SC calls that steer the reader driver, kept apart so that no test sees a system header's macros.
#include "tests/processes/driver_control.h"

#include <winscard.h>

#include <array>

#include "sim/driver/control.h"

namespace test {

uint32_t RefuseNextCommand(uint8_t theCommand, sim::Status theStatus) {
    SCARDCONTEXT context = 0;
    LONG result = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
    if (result != SCARD_S_SUCCESS) return result;
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    result = SCardConnect(context, "Ulvaris UlvarKey 00 00", SCARD_SHARE_SHARED, SCARD_PROTOCOL_T1, &card, &protocol);
    if (result == SCARD_S_SUCCESS) {
        const std::array<uint8_t, 2> order = {theCommand, static_cast<uint8_t>(theStatus)};
        DWORD returned = 0;
        result = SCardControl(card, sim::driver::kRefuseNext, order.data(), order.size(), nullptr, 0, &returned);
        SCardDisconnect(card, SCARD_LEAVE_CARD);
    }
    SCardReleaseContext(context);
    return result;
}

}  // namespace test
