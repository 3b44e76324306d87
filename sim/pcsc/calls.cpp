// Contexts, connections, transactions and the way of an APDU through the hooks to the token.
#include "sim/pcsc/calls.h"

#include <algorithm>

namespace sim::pcsc {
namespace {

void FailIfPlanned(Service& theService, Call theCall) {
    std::deque<uint32_t>& codes = theService.plannedFailures[theCall];
    if (codes.empty()) return;
    const uint32_t code = codes.front();
    codes.pop_front();
    throw PcscError{code};
}

void Report(Mishap theMishap) {
    Ensure(theMishap != Mishap::kTokenReset, kResetCard);
    Ensure(theMishap != Mishap::kTokenPulled, kRemovedCard);
    Ensure(theMishap != Mishap::kReaderRemoved, kReaderUnavailable);
    Ensure(theMishap != Mishap::kServiceStopped, kServiceGone);
}

template <class Entry>
Entry& Find(std::map<Handle, Entry>& theTable, Handle theHandle) {
    const auto entry = theTable.find(theHandle);
    Ensure(entry != theTable.end(), kInvalidHandle);
    return entry->second;
}

/// Whether a handle of the reader, other than theCard, meets the condition.
template <class Condition>
bool AnyOther(const Service& theService, ReaderId theReader, Handle theCard, Condition theCondition) {
    return std::ranges::any_of(theService.connections, [&](const auto& entry) {
        return entry.first != theCard && entry.second.reader == theReader && theCondition(entry.second);
    });
}

bool IsInTransaction(const Connection& theConnection) {
    return theConnection.transactionDepth > 0;
}

/// Counted, so that a test can see a call wait.
void AwaitTransactionEnd(LockedService& theService) {
    ++theService->waitingCalls;
    theService.AwaitChange();
    --theService->waitingCalls;
}

/// The connection, once no other is in a transaction. A mishap graver than theTolerated is thrown.
Connection& AwaitTurn(LockedService& theService, Handle theCard, Mishap theTolerated = Mishap::kNone) {
    for (;; AwaitTransactionEnd(theService)) {
        Connection& connection = Find(theService->connections, theCard);
        if (connection.mishap > theTolerated) Report(connection.mishap);
        if (!AnyOther(*theService, connection.reader, theCard, IsInTransaction)) return connection;
    }
}

uint32_t ProtocolOf(const Reader& theReader) {
    return theReader.speaksOnlyT0 ? kProtocolT0 : kProtocolT1;
}

/// The protocol with which theCard can be connected to the reader on these terms.
uint32_t Negotiate(const Service& theService, ReaderId theReader, Handle theCard, Terms theTerms) {
    const Reader& reader = theService.readers.at(theReader);
    Ensure(reader.isPluggedIn, kUnknownReader);
    Ensure(reader.holdsToken, kNoSmartcard);
    const auto conflicts = [&](const Connection& other) {
        return other.mishap <= Mishap::kTokenReset && (other.isExclusive || theTerms.isExclusive);
    };
    Ensure(!AnyOther(theService, theReader, theCard, conflicts), kSharingViolation);
    Ensure((theTerms.protocols & ProtocolOf(reader)) != 0, kProtocolMismatch);
    return ProtocolOf(reader);
}

/// Whoever asks for a reset is the only one who is not told of it.
void ResetFor(Service& theService, Connection& theConnection) {
    theService.Befall(theConnection.reader, Mishap::kTokenReset);
    theConnection.mishap = Mishap::kNone;
}

std::vector<SharedHook> DueHooks(const std::vector<PlannedHook>& theHooks, size_t theApduCount) {
    std::vector<SharedHook> due;
    for (const auto& [count, hook] : theHooks) {
        if (count == kEveryApdu || count == theApduCount) due.push_back(hook);
    }
    return due;
}

Bytes Deliver(Handle theCard, ByteView theApdu) {
    LockedService service;
    Reader& reader = service->readers[AwaitTurn(service, theCard).reader];
    Bytes answer = reader.token.Process(theApdu);
    Ensure(!reader.folder || reader.folder->Save(reader.token.GetMemory()), kInternalError);
    return answer;
}

}  // namespace

Handle EstablishContext() {
    LockedService service;
    FailIfPlanned(*service, Call::kEstablishContext);
    Ensure(service->isRunning, kNoService);
    return service->contexts.emplace(service.NewHandle(), Mishap::kNone).first->first;
}

void ReleaseContext(Handle theContext) {
    const LockedService service;
    const Mishap mishap = Find(service->contexts, theContext);
    service->contexts.erase(theContext);
    std::erase_if(service->connections, [&](const auto& entry) { return entry.second.context == theContext; });
    Report(mishap);
}

Bytes ListReaders(Handle theContext) {
    const LockedService service;
    FailIfPlanned(*service, Call::kListReaders);
    Report(Find(service->contexts, theContext));
    std::string names;
    for (const Reader& reader : service->readers) {
        if (reader.isPluggedIn) names += reader.name + '\0';
    }
    Ensure(!names.empty(), kNoReaders);
    names += '\0';
    return {names.begin(), names.end()};
}

Connected Connect(Handle theContext, const std::string& theReader, Terms theTerms) {
    LockedService service;
    FailIfPlanned(*service, Call::kConnect);
    Report(Find(service->contexts, theContext));
    const auto reader = std::ranges::find_if(
        service->readers, [&](const Reader& each) { return each.isPluggedIn && each.name == theReader; });
    Ensure(reader != service->readers.end(), kUnknownReader);
    return Connect(service, theContext, static_cast<ReaderId>(reader - service->readers.begin()), theTerms);
}

Connected Connect(LockedService& theService, Handle theContext, ReaderId theReader, Terms theTerms) {
    while (AnyOther(*theService, theReader, kNoHandle, IsInTransaction)) AwaitTransactionEnd(theService);
    Ensure(theService->isRunning, kServiceGone);
    const uint32_t protocol = Negotiate(*theService, theReader, kNoHandle, theTerms);
    const Handle card = theService.NewHandle();
    theService->connections[card] = {
        .context = theContext, .reader = theReader, .isExclusive = theTerms.isExclusive, .protocol = protocol};
    return {card, protocol};
}

uint32_t Reconnect(Handle theCard, Terms theTerms, bool theResets) {
    LockedService service;
    FailIfPlanned(*service, Call::kReconnect);
    Connection& connection = AwaitTurn(service, theCard, Mishap::kTokenPulled);
    const uint32_t protocol = Negotiate(*service, connection.reader, theCard, theTerms);
    connection.isExclusive = theTerms.isExclusive;
    connection.protocol = protocol;
    connection.mishap = Mishap::kNone;
    if (theResets) ResetFor(*service, connection);
    return protocol;
}

void Disconnect(Handle theCard, bool theResets) {
    const LockedService service;
    Connection& connection = Find(service->connections, theCard);
    if (theResets && connection.mishap == Mishap::kNone) ResetFor(*service, connection);
    service->connections.erase(theCard);
}

CardStatus Status(Handle theCard) {
    const LockedService service;
    const Connection& connection = Find(service->connections, theCard);
    Report(connection.mishap);
    return {service->readers.at(connection.reader).name, connection.protocol};
}

void BeginTransaction(Handle theCard) {
    LockedService service;
    FailIfPlanned(*service, Call::kBeginTransaction);
    ++AwaitTurn(service, theCard).transactionDepth;
}

void EndTransaction(Handle theCard, bool theResets) {
    const LockedService service;
    FailIfPlanned(*service, Call::kEndTransaction);
    Connection& connection = Find(service->connections, theCard);
    Report(connection.mishap);
    Ensure(IsInTransaction(connection), kNotTransacted);
    --connection.transactionDepth;
    if (theResets) ResetFor(*service, connection);
}

/// pcsc-lite does not wait here for another handle's transaction to end, as it does for other calls: it refuses.
Bytes GetAttribute(Handle theCard, uint32_t theId) {
    const LockedService service;
    FailIfPlanned(*service, Call::kGetAttrib);
    const Connection& connection = Find(service->connections, theCard);
    if (connection.mishap > Mishap::kNone) Report(connection.mishap);
    Ensure(!AnyOther(*service, connection.reader, theCard, IsInTransaction), kSharingViolation);
    const Reader& reader = service->readers[connection.reader];
    Ensure(reader.attributes.contains(theId), kNoSuchAttribute);
    return reader.attributes.at(theId);
}

Bytes Transmit(Handle theCard, uint32_t theProtocol, ByteView theApdu) {
    Exchange exchange{.command = Token::CommandOf(theApdu), .apdu = theApdu};
    std::vector<SharedHook> before;
    std::vector<SharedHook> after;
    {
        LockedService service;
        const Connection& connection = AwaitTurn(service, theCard);
        exchange.reader = connection.reader;
        Ensure(theProtocol == connection.protocol, kProtocolMismatch);
        if (service->isRecording) service->record.push_back({exchange.reader, exchange.command, ToBytes(theApdu)});
        ++service->apduCount;
        before = DueHooks(service->hooksBefore, service->apduCount);
        after = DueHooks(service->hooksAfter, service->apduCount);
    }
    for (const SharedHook& hook : before) (*hook)(exchange);
    if (!exchange.answer && exchange.transportError == 0) {
        exchange.answer = Deliver(theCard, theApdu);
        for (const SharedHook& hook : after) (*hook)(exchange);
    }
    Ensure(exchange.transportError == 0, exchange.transportError);
    return std::move(exchange.answer).value_or(Bytes{});
}

}  // namespace sim::pcsc
