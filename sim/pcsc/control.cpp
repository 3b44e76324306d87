// The tests' side of the stand-in service. A temporary LockedService holds the lock to the end of its statement.
#include "sim/control.h"

#include "sim/pcsc/calls.h"

namespace sim {
namespace {

// An id with no reader throws std::out_of_range, which ends the process in the noexcept functions
// below. The reference points into the readers vector, so it may be used only while the lock is
// held and no reader is being added.
Token& TokenOf(const LockedService& theService, ReaderId theReader) {
    return theService->readers.at(theReader).token;
}

Memory& MemoryOf(const LockedService& theService, ReaderId theReader) {
    return TokenOf(theService, theReader).GetMemory();
}

// Both steps run under the caller's lock, so no other call sees a token that has lost its sessions
// while its handles still look healthy. The causes passed here are graver than a reset, so Befall
// also ends the handles' transactions.
void CutPower(const LockedService& theService, ReaderId theReader, Mishap theCause) {
    TokenOf(theService, theReader).DropSessions();
    theService->Befall(theReader, theCause);
}

// theNumber counts from now: after 7 APDUs, a 2 is stored as 9. kEveryApdu must stay as it is,
// since adding to it would make it an ordinary count.
PlannedHook Plan(const LockedService& theService, size_t theNumber, Hook theHook) {
    return {theNumber == kEveryApdu ? kEveryApdu : theService->apduCount + theNumber,
            std::make_shared<Hook>(std::move(theHook))};
}

}  // namespace

// The new state is built before the lock is taken, and the old one, now in fresh, is destroyed
// after the lock is released. The counter behind NewHandle lies outside Service, so handles from
// before the swap are not given out again.
void StartOver(const ReaderSetup& theReader) noexcept {
    Service fresh;
    fresh.isRecording = true;
    fresh.AddReader(theReader);
    std::swap(*LockedService(), fresh);
}

// Contexts and connections are marked, not erased, so GetUsage still counts them until they are
// released.
void StopService() noexcept {
    const LockedService service;
    service->isRunning = false;
    for (auto& [handle, mishap] : service->contexts) mishap = Mishap::kServiceStopped;
    for (ReaderId id = 0; id < service->readers.size(); ++id) service->Befall(id, Mishap::kServiceStopped);
}

void StartService() noexcept {
    // Only the flag turns back. Contexts and handles marked by StopService keep their mishap, so a
    // program has to establish new ones.
    LockedService()->isRunning = true;
}

ReaderId AddReader(const ReaderSetup& theReader) noexcept {
    return LockedService()->AddReader(theReader);
}

void RemoveReader(ReaderId theReader) noexcept {
    const LockedService service;
    // The entry stays in the vector because a ReaderId is an index: erasing it would shift the ids
    // of later readers. The token stays in it too, ready for PutReaderBack.
    service->readers.at(theReader).isPluggedIn = false;
    CutPower(service, theReader, Mishap::kReaderRemoved);
}

void PutReaderBack(ReaderId theReader) noexcept {
    LockedService()->readers.at(theReader).isPluggedIn = true;
}

void SetAttribute(uint32_t theId, const std::optional<Bytes>& theValue, ReaderId theReader) noexcept {
    const LockedService service;
    auto& attributes = service->readers.at(theReader).attributes;
    // Erased first, because emplace leaves an existing entry alone. Without a value, the erasure
    // is the whole effect.
    attributes.erase(theId);
    if (theValue) attributes.emplace(theId, *theValue);
}

void FailNext(Call theCall, uint32_t theCode) noexcept {
    // Codes planned for the same call queue up in order; a later one does not replace an earlier
    // one.
    LockedService()->plannedFailures[theCall].push_back(theCode);
}

uintptr_t OpenCardHandle(ReaderId theReader) noexcept try {
    LockedService service;
    return pcsc::Connect(service, kNoHandle, theReader, {false, pcsc::kProtocolT0 | pcsc::kProtocolT1}).card;
} catch (const pcsc::PcscError&) {
    return kNoHandle;
}

// An unknown handle is ignored. A transaction that the handle held goes with it, and the
// destructor of LockedService wakes the calls that wait for it.
void CloseCardHandle(uintptr_t theHandle) noexcept {
    LockedService()->connections.erase(theHandle);
}

Usage GetUsage() noexcept {
    const LockedService service;
    Usage usage{.contexts = service->contexts.size(),
                .cardHandles = service->connections.size(),
                .waitingCalls = service->waitingCalls};
    // Nested transactions count singly: a handle at depth 2 adds 2.
    for (const auto& [handle, connection] : service->connections) usage.transactions += connection.transactionDepth;
    for (const Reader& reader : service->readers) usage.deviceSessions += reader.token.SessionCount();
    return usage;
}

void Pull(ReaderId theReader) noexcept {
    const LockedService service;
    service->readers.at(theReader).holdsToken = false;
    CutPower(service, theReader, Mishap::kTokenPulled);
}

void Reinsert(ReaderId theReader) noexcept {
    LockedService()->readers.at(theReader).holdsToken = true;
}

void Swap(const TokenModel& theToken, ReaderId theReader) noexcept {
    const LockedService service;
    CutPower(service, theReader, Mishap::kTokenPulled);
    TokenOf(service, theReader) = Token(theToken);
    // Plain indexing will do here, because CutPower has already checked the id with at().
    service->readers[theReader].holdsToken = true;
}

void Reset(ReaderId theReader) noexcept {
    // The token keeps its sessions, and the handles keep their transactions. A handle already
    // marked kTokenPulled stays so, since Befall keeps the graver mishap.
    LockedService()->Befall(theReader, Mishap::kTokenReset);
}

void DropDeviceSessions(ReaderId theReader) noexcept {
    TokenOf(LockedService(), theReader).DropSessions();
}

std::string GetSerialNumber(ReaderId theReader) noexcept {
    // Copied, not bound to a reference: the lock ends with this statement, and the next one reads
    // the bytes without it.
    const Bytes serial = MemoryOf(LockedService(), theReader).serial;
    return {serial.begin(), serial.end()};
}

void SetFreeMemory(size_t theBytes, ReaderId theReader) noexcept {
    const LockedService service;
    Memory& memory = MemoryOf(service, theReader);
    // Free space is set through the capacity: with 300 bytes in use, asking for 100 free makes it
    // 400. Files deleted later add to what is free.
    memory.capacity = memory.Used() + theBytes;
}

std::vector<uint8_t> ListFiles(ReaderId theReader) noexcept {
    const LockedService service;
    std::vector<uint8_t> ids;
    for (const auto& [id, content] : MemoryOf(service, theReader).files) ids.push_back(id);
    return ids;
}

std::optional<Bytes> PeekFile(uint8_t theId, ReaderId theReader) noexcept {
    const LockedService service;
    const auto& files = MemoryOf(service, theReader).files;
    return files.contains(theId) ? std::optional(files.at(theId)) : std::nullopt;
}

void PlantFile(uint8_t theId, const Bytes& theContent, ReaderId theReader) noexcept {
    // Goes past the token's commands and thus past RequireRoom, so the files may exceed the
    // capacity. Until there is room again, commands can shrink files but not grow them.
    MemoryOf(LockedService(), theReader).files[theId] = theContent;
}

void EraseFile(uint8_t theId, ReaderId theReader) noexcept {
    MemoryOf(LockedService(), theReader).files.erase(theId);
}

Snapshot TakeSnapshot(ReaderId theReader) noexcept {
    return std::make_shared<const Token>(TokenOf(LockedService(), theReader));
}

void Restore(const Snapshot& theSnapshot, ReaderId theReader) noexcept {
    TokenOf(LockedService(), theReader) = *theSnapshot;
}

void BeforeApdu(size_t theNumber, Hook theHook) noexcept {
    const LockedService service;
    service->hooksBefore.push_back(Plan(service, theNumber, std::move(theHook)));
}

void AfterApdu(size_t theNumber, Hook theHook) noexcept {
    const LockedService service;
    service->hooksAfter.push_back(Plan(service, theNumber, std::move(theHook)));
}

void ClearHooks() noexcept {
    const LockedService service;
    service->hooksBefore.clear();
    service->hooksAfter.clear();
}

Bytes StatusAnswer(Status theStatus) noexcept {
    return Token::Answer(theStatus);
}

std::vector<SentApdu> TakeApdus() noexcept {
    return std::exchange(LockedService()->record, {});
}

void RecordApdus(bool theIsOn) noexcept {
    LockedService()->isRecording = theIsOn;
}

size_t CountApdus() noexcept {
    return LockedService()->apduCount;
}

}  // namespace sim
