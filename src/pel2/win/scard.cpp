// The calls on a card connection.
#include "pel2/win/scard.h"

#include "pel2/pel/conversions.h"
#include "pel2/pel/error_codes.h"

namespace win {

SCard::~SCard() {
    if (IsOwner()) platform::DisconnectCard(Detach());
}

uint32_t Connect(const SCardContext& theContext, std::unique_ptr<SCard>& theHolder, const char* theReader,
                 uint32_t theShareMode, uint32_t theProtocols, uint32_t* theActiveProtocol) {
    platform::CardHandle handle = 0;
    uint32_t protocol = 0;
    const uint32_t code =
        platform::ConnectCard(theContext.Get(), theReader, theShareMode, theProtocols, handle, protocol);
    if (code != pel::kSuccess) return code;

    SCard connected(handle, true, protocol);  // Disconnects should the allocation throw.
    theHolder = std::make_unique<SCard>(handle, true, protocol);
    connected.Detach();
    if (theActiveProtocol != nullptr) *theActiveProtocol = protocol;
    return pel::kSuccess;
}

uint32_t Reconnect(SCard& theCard, uint32_t theShareMode, uint32_t theProtocols, uint32_t* theActiveProtocol) {
    uint32_t protocol = 0;
    const uint32_t code = platform::ReconnectCard(theCard.Get(), theShareMode, theProtocols, protocol);
    if (code != pel::kSuccess) return code;
    theCard.SetProtocol(protocol);
    if (theActiveProtocol != nullptr) *theActiveProtocol = protocol;
    return pel::kSuccess;
}

uint32_t LearnProtocol(SCard& theCard) {
    uint32_t protocol = 0;
    const uint32_t code = platform::GetCardProtocol(theCard.Get(), protocol);
    if (code == pel::kSuccess) theCard.SetProtocol(protocol);
    return code;
}

uint32_t BeginTransaction(const SCard& theCard) {
    return platform::BeginCardTransaction(theCard.Get());
}

uint32_t EndTransaction(const SCard& theCard) {
    return platform::EndCardTransaction(theCard.Get());
}

uint32_t GetAttrib(const SCard& theCard, uint32_t theAttribute, pel::MutableByteView theBuffer, size_t& theSize) {
    uint32_t size = qor::SizeToULong(theBuffer.size());
    const uint32_t code = platform::GetCardAttribute(theCard.Get(), theAttribute, theBuffer.data(), size);
    if (code == pel::kSuccess) theSize = size;
    return code;
}

const platform::ProtocolPci* GetProtocolPci(const SCard& theCard) {
    return platform::GetProtocolPci(theCard.GetProtocol());
}

uint32_t Transmit(const SCard& theCard, pel::ByteView theCommand, pel::MutableByteView theResponse, size_t& theSize) {
    uint32_t size = qor::SizeToULong(theResponse.size());
    const uint32_t code = platform::TransmitToCard(theCard.Get(), GetProtocolPci(theCard), theCommand.data(),
                                                   qor::SizeToULong(theCommand.size()), theResponse.data(), size);
    if (code == pel::kSuccess) theSize = size;
    return code;
}

}  // namespace win
