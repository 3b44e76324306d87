// A connection to a card and the service's calls on it.
// Functions answer the service's own code and write their outputs on success only.
#pragma once

#include <memory>

#include "pel2/pel/buffer.h"
#include "pel2/win/scard_context.h"

namespace win {

/// A connection that the application passed in is not owned, and is never disconnected.
class SCard : public Handle<platform::CardHandle> {
public:
    SCard(platform::CardHandle theHandle, bool theIsOwner, uint32_t theProtocol)
        : Handle(theHandle, theIsOwner), protocol_(theProtocol) {}
    ~SCard() override;

    uint32_t GetProtocol() const { return protocol_; }
    void SetProtocol(uint32_t theProtocol) { protocol_ = theProtocol; }

private:
    uint32_t protocol_;
};

uint32_t Connect(const SCardContext& theContext, std::unique_ptr<SCard>& theHolder, const char* theReader,
                 uint32_t theShareMode, uint32_t theProtocols, uint32_t* theActiveProtocol = nullptr);
/// The card takes the protocol that the service has agreed to, so that what follows is sent in it.
uint32_t Reconnect(SCard& theCard, uint32_t theShareMode, uint32_t theProtocols, uint32_t* theActiveProtocol = nullptr);
/// Asks the service which protocol the connection speaks, and records it.
uint32_t LearnProtocol(SCard& theCard);

uint32_t BeginTransaction(const SCard& theCard);
uint32_t EndTransaction(const SCard& theCard);

/// theSize is set to the number of bytes written to the buffer, here and in Transmit.
uint32_t GetAttrib(const SCard& theCard, uint32_t theAttribute, pel::MutableByteView theBuffer, size_t& theSize);

const platform::ProtocolPci* GetProtocolPci(const SCard& theCard);
uint32_t Transmit(const SCard& theCard, pel::ByteView theCommand, pel::MutableByteView theResponse, size_t& theSize);

}  // namespace win
