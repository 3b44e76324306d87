// The system's PC/SC service, one function to a call. Each answers 0 or the code that Windows would give.
// Whatever ends or renews a connection leaves the card as it is. Outputs are written on success only.
#pragma once

#include <cstdint>

namespace platform {

using CardContextHandle = uintptr_t;
using CardHandle = uintptr_t;

/// The service's protocol control information.
struct ProtocolPci;

inline constexpr uint32_t kScopeUser = 0;
inline constexpr uint32_t kScopeSystem = 2;

inline constexpr uint32_t kShareExclusive = 1;
inline constexpr uint32_t kShareShared = 2;

inline constexpr uint32_t kProtocolUndefined = 0;
inline constexpr uint32_t kProtocolT0 = 1;
inline constexpr uint32_t kProtocolT1 = 2;

uint32_t EstablishCardContext(uint32_t theScope, CardContextHandle& theContext);
uint32_t ReleaseCardContext(CardContextHandle theContext);
/// With null names, only measures the list.
uint32_t ListCardReaders(CardContextHandle theContext, const char* theGroups, char* theNames, uint32_t& theSize);

uint32_t ConnectCard(CardContextHandle theContext, const char* theReader, uint32_t theShareMode, uint32_t theProtocols,
                     CardHandle& theCard, uint32_t& theActiveProtocol);
uint32_t ReconnectCard(CardHandle theCard, uint32_t theShareMode, uint32_t theProtocols, uint32_t& theActiveProtocol);
uint32_t DisconnectCard(CardHandle theCard);
/// The protocol that a connection speaks, which only the service knows of one that the application made.
uint32_t GetCardProtocol(CardHandle theCard, uint32_t& theProtocol);

uint32_t BeginCardTransaction(CardHandle theCard);
uint32_t EndCardTransaction(CardHandle theCard);
uint32_t GetCardAttribute(CardHandle theCard, uint32_t theAttribute, uint8_t* theValue, uint32_t& theSize);

/// Null for a protocol that has none.
const ProtocolPci* GetProtocolPci(uint32_t theProtocol);
uint32_t TransmitToCard(CardHandle theCard, const ProtocolPci* thePci, const uint8_t* theCommand,
                        uint32_t theCommandSize, uint8_t* theResponse, uint32_t& theResponseSize);

}  // namespace platform
