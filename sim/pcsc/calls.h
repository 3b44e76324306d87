// What the PC/SC functions do, free of either platform's types. A call that fails throws a PcscError.
#pragma once

#include "sim/pcsc/service.h"

namespace sim::pcsc {

/// The codes that both platforms share.
enum Code : uint32_t {
    kInternalError = 0x80100001,
    kInvalidHandle = 0x80100003,
    kInvalidParameter = 0x80100004,
    kInsufficientBuffer = 0x80100008,
    kUnknownReader = 0x80100009,
    kSharingViolation = 0x8010000B,
    kNoSmartcard = 0x8010000C,
    kProtocolMismatch = 0x8010000F,
    kNotTransacted = 0x80100016,
    kReaderUnavailable = 0x80100017,
    kNoService = 0x8010001D,
    kNoReaders = 0x8010002E,
    kResetCard = 0x80100068,
    kRemovedCard = 0x80100069,
};

/// The codes in which the platforms' services differ; exports.cpp knows which one it stands in for.
extern const uint32_t kServiceGone;
extern const uint32_t kNoSuchAttribute;

struct PcscError {
    uint32_t code;
};

inline void Ensure(bool theCondition, uint32_t theOtherwise) {
    if (!theCondition) throw PcscError{theOtherwise};
}

inline constexpr uint32_t kProtocolT0 = 1;
inline constexpr uint32_t kProtocolT1 = 2;

struct Terms {
    bool isExclusive;
    uint32_t protocols;
};

struct Connected {
    Handle card;
    uint32_t protocol;
};

Handle EstablishContext();
void ReleaseContext(Handle theContext);
/// Every name with a terminating zero, and one more zero.
Bytes ListReaders(Handle theContext);

// While one handle is in a transaction, these calls wait on every other handle of that reader (Disconnect aside);
// GetAttribute refuses at once with kSharingViolation, as pcsc-lite does.
// theResets is a disposition other than leaving the card.
Connected Connect(Handle theContext, const std::string& theReader, Terms theTerms);
/// The same under the lock; theContext may be kNoHandle.
Connected Connect(LockedService& theService, Handle theContext, ReaderId theReader, Terms theTerms);
uint32_t Reconnect(Handle theCard, Terms theTerms, bool theResets);
void Disconnect(Handle theCard, bool theResets);
struct CardStatus {
    std::string reader;
    uint32_t protocol;
};
CardStatus Status(Handle theCard);
void BeginTransaction(Handle theCard);
void EndTransaction(Handle theCard, bool theResets);
Bytes GetAttribute(Handle theCard, uint32_t theId);
Bytes Transmit(Handle theCard, uint32_t theProtocol, ByteView theApdu);

}  // namespace sim::pcsc
