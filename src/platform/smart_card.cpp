// The PC/SC calls. Both systems offer the same ones; pcsc.h of each says where they differ.
#include "platform/smart_card.h"

#include <algorithm>

#include "pcsc.h"

namespace platform {
namespace {

// The service's DWORD and LONG are 64 bits wide on Linux, though their values never are.
uint32_t Code(LONG theResult) {
    return static_cast<uint32_t>(theResult);
}

template <typename Output, typename Value>
uint32_t Deliver(LONG theResult, Value theValue, Output& theOutput) {
    if (theResult == SCARD_S_SUCCESS) theOutput = static_cast<Output>(theValue);
    return Code(theResult);
}

SCARDCONTEXT Context(CardContextHandle theContext) {
    return static_cast<SCARDCONTEXT>(theContext);
}

SCARDHANDLE Card(CardHandle theCard) {
    return static_cast<SCARDHANDLE>(theCard);
}

}  // namespace

uint32_t EstablishCardContext(uint32_t theScope, CardContextHandle& theContext) {
    SCARDCONTEXT context = 0;
    const LONG result = SCardEstablishContext(theScope, nullptr, nullptr, &context);
    return Deliver(result, context, theContext);
}

uint32_t ReleaseCardContext(CardContextHandle theContext) {
    return Code(SCardReleaseContext(Context(theContext)));
}

uint32_t ListCardReaders(CardContextHandle theContext, const char* theGroups, char* theNames, uint32_t& theSize) {
    DWORD size = theSize;
    const LONG result = SCardListReaders(Context(theContext), theGroups, theNames, &size);
    return Deliver(result, size, theSize);
}

uint32_t ConnectCard(CardContextHandle theContext, const char* theReader, uint32_t theShareMode, uint32_t theProtocols,
                     CardHandle& theCard, uint32_t& theActiveProtocol) {
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    const LONG result = SCardConnect(Context(theContext), theReader, theShareMode, theProtocols, &card, &protocol);
    Deliver(result, protocol, theActiveProtocol);
    return Deliver(result, card, theCard);
}

uint32_t ReconnectCard(CardHandle theCard, uint32_t theShareMode, uint32_t theProtocols, uint32_t& theActiveProtocol) {
    DWORD protocol = 0;
    const LONG result = SCardReconnect(Card(theCard), theShareMode, theProtocols, SCARD_LEAVE_CARD, &protocol);
    return Deliver(result, protocol, theActiveProtocol);
}

uint32_t DisconnectCard(CardHandle theCard) {
    return Code(SCardDisconnect(Card(theCard), SCARD_LEAVE_CARD));
}

uint32_t GetCardProtocol(CardHandle theCard, uint32_t& theProtocol) {
    // Without buffers the service only measures the reader's name and the ATR.
    DWORD nameLength = 0;
    DWORD state = 0;
    DWORD protocol = 0;
    DWORD atrLength = 0;
    const LONG result = SCardStatus(Card(theCard), nullptr, &nameLength, &state, &protocol, nullptr, &atrLength);
    return Deliver(result, protocol, theProtocol);
}

uint32_t BeginCardTransaction(CardHandle theCard) {
    return Code(SCardBeginTransaction(Card(theCard)));
}

uint32_t EndCardTransaction(CardHandle theCard) {
    return Code(SCardEndTransaction(Card(theCard), SCARD_LEAVE_CARD));
}

uint32_t GetCardAttribute(CardHandle theCard, uint32_t theAttribute, uint8_t* theValue, uint32_t& theSize) {
    DWORD size = std::min<DWORD>(theSize, kMaxAttributeCapacity);
    const LONG result = SCardGetAttrib(Card(theCard), theAttribute, theValue, &size);
    return Deliver(TranslateAttributeResult(result), size, theSize);
}

const ProtocolPci* GetProtocolPci(uint32_t theProtocol) {
    const SCARD_IO_REQUEST* pci = nullptr;
    if (theProtocol == kProtocolUndefined) pci = SCARD_PCI_RAW;
    if (theProtocol == kProtocolT0) pci = SCARD_PCI_T0;
    if (theProtocol == kProtocolT1) pci = SCARD_PCI_T1;
    return reinterpret_cast<const ProtocolPci*>(pci);
}

uint32_t TransmitToCard(CardHandle theCard, const ProtocolPci* thePci, const uint8_t* theCommand,
                        uint32_t theCommandSize, uint8_t* theResponse, uint32_t& theResponseSize) {
    DWORD size = theResponseSize;
    const LONG result = SCardTransmit(Card(theCard), reinterpret_cast<const SCARD_IO_REQUEST*>(thePci), theCommand,
                                      theCommandSize, nullptr, theResponse, &size);
    return Deliver(result, size, theResponseSize);
}

}  // namespace platform
