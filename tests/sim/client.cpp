// The PC/SC calls of the simulator's tests, kept apart so that no test sees a system header's macros.
#include "tests/sim/client.h"

#include <winscard.h>

#include <algorithm>

namespace sim {
namespace {

template <class Call>
uint32_t ReadText(std::string& theText, Call theCall) {
    DWORD length = 256;
    theText.assign(length, '?');
    const LONG result = theCall(theText.data(), &length);
    theText.resize(result == SCARD_S_SUCCESS ? length : 0);
    std::ranges::replace(theText, '\0', '|');
    return result;
}

}  // namespace

Client::Client() {
    SCARDCONTEXT context = 0;
    established = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
    context_ = context;
}

Client::~Client() {
    if (card_ != 0) SCardDisconnect(card_, SCARD_LEAVE_CARD);
    SCardReleaseContext(context_);
}

uint32_t Client::ListReaders() {
    return ReadText(text,
                    [&](char* names, DWORD* length) { return SCardListReaders(context_, nullptr, names, length); });
}

uint32_t Client::Connect(const char* theReader, uint32_t theProtocol) {
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    const LONG result = SCardConnect(context_, theReader, SCARD_SHARE_SHARED, theProtocol, &card, &protocol);
    card_ = card;
    protocol_ = protocol;
    return result;
}

uint32_t Client::Reconnect() const {
    DWORD protocol = 0;
    return SCardReconnect(card_, SCARD_SHARE_SHARED, protocol_, SCARD_LEAVE_CARD, &protocol);
}

uint32_t Client::Begin() const {
    return SCardBeginTransaction(card_);
}

uint32_t Client::End() const {
    return SCardEndTransaction(card_, SCARD_LEAVE_CARD);
}

uint32_t Client::GetAttribute(uint32_t theId) {
    return ReadText(text, [&](char* value, DWORD* length) {
        return SCardGetAttrib(card_, theId, reinterpret_cast<BYTE*>(value), length);
    });
}

uint32_t Client::Send(const Bytes& theApdu) {
    DWORD length = 1302;
    answer.resize(length);
    const LONG result = SCardTransmit(card_, protocol_ == kT0 ? SCARD_PCI_T0 : SCARD_PCI_T1, theApdu.data(),
                                      theApdu.size(), nullptr, answer.data(), &length);
    answer.resize(result == SCARD_S_SUCCESS ? length : 0);
    return result;
}

}  // namespace sim
