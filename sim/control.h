// How a test steers the stand-in PC/SC library, its readers and their tokens. Link the CMake target `sim_pcsc`.
//
// Every function may be called from any thread and from a hook. None throws, since an exception cannot cross from
// one statically linked C++ run-time to another: naming a reader that was never added ends the program.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sim/bytes.h"
#include "sim/status.h"
#include "sim/token_model.h"

#ifndef SIM_EXPORT
#define SIM_EXPORT
#endif

namespace sim {

// ---- The service and its readers

/// Counts the readers in the order in which they were added, and stays when others are removed.
using ReaderId = size_t;

/// A family shows only in the reader's name: "Ulvaris UlvarKey 00 00" or "Ulvaris UlvarKeyDS 00 00", where the first
/// number is the ReaderId.
enum class Family : uint8_t { kFirst, kSecond };

struct ReaderSetup {
    Family family = Family::kFirst;
    TokenModel token = {};
    std::string name = {};  ///< In place of the family's, for a foreign reader.
    bool speaksOnlyT0 = false;
};

/// A running service with reader 0 and a blank token in it. All handles, hooks and records are forgotten, and so is
/// ULVAR_SIM_DIR.
SIM_EXPORT void StartOver(const ReaderSetup& theReader = {}) noexcept;

/// Contexts and card handles do not survive a stop; device sessions do.
SIM_EXPORT void StopService() noexcept;
SIM_EXPORT void StartService() noexcept;

/// The new reader holds a blank token with a serial number of its own.
SIM_EXPORT ReaderId AddReader(const ReaderSetup& theReader = {}) noexcept;
/// Its handles answer SCARD_E_READER_UNAVAILABLE for good, and its token loses its device sessions.
SIM_EXPORT void RemoveReader(ReaderId theReader = 0) noexcept;
SIM_EXPORT void PutReaderBack(ReaderId theReader = 0) noexcept;
/// A reader starts with one attribute, 0x7FFF0003: its name and a terminating zero. No value removes an attribute;
/// asking for it then answers ERROR_NOT_SUPPORTED on Windows and SCARD_E_UNSUPPORTED_FEATURE on Linux.
SIM_EXPORT void SetAttribute(uint32_t theId, const std::optional<Bytes>& theValue, ReaderId theReader = 0) noexcept;

enum class Call : uint8_t {
    kEstablishContext,
    kListReaders,
    kConnect,
    kReconnect,
    kBeginTransaction,
    kEndTransaction,
    kGetAttrib
};
/// The next call of that kind does nothing and returns the code. Repeat it to fail several in a row.
SIM_EXPORT void FailNext(Call theCall, uint32_t theCode) noexcept;

/// A shared connection such as an application would make for itself; 0 if there can be none.
SIM_EXPORT uintptr_t OpenCardHandle(ReaderId theReader = 0) noexcept;
SIM_EXPORT void CloseCardHandle(uintptr_t theHandle) noexcept;

/// What is open now, over all readers.
struct Usage {
    size_t contexts = 0;
    size_t cardHandles = 0;
    size_t transactions = 0;
    size_t deviceSessions = 0;
    size_t waitingCalls = 0;  ///< Calls that wait for another handle's transaction to end.

    bool operator==(const Usage&) const = default;
};
SIM_EXPORT Usage GetUsage() noexcept;

// ---- The token of a reader. Its files can be reached while it is pulled, too.

/// Files stay; device sessions and a transaction end. Handles answer SCARD_W_REMOVED_CARD, also after Reinsert.
SIM_EXPORT void Pull(ReaderId theReader = 0) noexcept;
SIM_EXPORT void Reinsert(ReaderId theReader = 0) noexcept;
/// Pulls the token and inserts another, blank one.
SIM_EXPORT void Swap(const TokenModel& theToken = {}, ReaderId theReader = 0) noexcept;
/// Handles answer SCARD_W_RESET_CARD until they reconnect. A transaction stays, and so do device sessions and their
/// logins: add DropDeviceSessions for a token that forgets them.
SIM_EXPORT void Reset(ReaderId theReader = 0) noexcept;
SIM_EXPORT void DropDeviceSessions(ReaderId theReader = 0) noexcept;

SIM_EXPORT std::string GetSerialNumber(ReaderId theReader = 0) noexcept;
/// By how many bytes the files may still grow (256 KiB on a blank token). Deleting a file gives its bytes back.
SIM_EXPORT void SetFreeMemory(size_t theBytes, ReaderId theReader = 0) noexcept;

/// These pass by the login, the protection of key files and the limit of the memory.
SIM_EXPORT std::vector<uint8_t> ListFiles(ReaderId theReader = 0) noexcept;
SIM_EXPORT std::optional<Bytes> PeekFile(uint8_t theId, ReaderId theReader = 0) noexcept;
SIM_EXPORT void PlantFile(uint8_t theId, const Bytes& theContent, ReaderId theReader = 0) noexcept;
SIM_EXPORT void EraseFile(uint8_t theId, ReaderId theReader = 0) noexcept;

/// A whole token: serial number, PINs, files and device sessions. It outlives StartOver and fits any reader.
using Snapshot = std::shared_ptr<const class Token>;
SIM_EXPORT Snapshot TakeSnapshot(ReaderId theReader = 0) noexcept;
/// Card handles notice nothing; Pull and Reinsert afterwards to make it an exchange of tokens.
SIM_EXPORT void Restore(const Snapshot& theSnapshot, ReaderId theReader = 0) noexcept;

// ---- APDUs. Only those count that are sent through a handle which is good at that moment.

struct Exchange {
    ReaderId reader = 0;
    uint8_t command = 0;  ///< The token's command byte, such as 0x04 for a write.
    ByteView apdu = {};
    std::optional<Bytes> answer = {};  ///< With its status word.
    uint32_t transportError = 0;       ///< Unless 0, SCardTransmit returns this and no answer.
};

/// Runs on the sender's thread under no lock of the simulator, and must not throw.
using Hook = std::function<void(Exchange&)>;
inline constexpr size_t kEveryApdu = 0;

/// For the n-th APDU from now, the next being 1. If the hook sets an answer or an error, or pulls or resets the token,
/// the token never sees the command.
SIM_EXPORT void BeforeApdu(size_t theNumber, Hook theHook) noexcept;
/// The token has done its work; the hook may change what the sender gets.
SIM_EXPORT void AfterApdu(size_t theNumber, Hook theHook) noexcept;
SIM_EXPORT void ClearHooks() noexcept;
/// The token's answer with that status and no payload, for a hook to give.
SIM_EXPORT Bytes StatusAnswer(Status theStatus) noexcept;

struct SentApdu {
    ReaderId reader;
    uint8_t command;
    Bytes bytes;
};
/// The APDUs sent since the last call, or since StartOver.
SIM_EXPORT std::vector<SentApdu> TakeApdus() noexcept;
/// StartOver switches the record on. While it is off, the simulator keeps no copy of an APDU or of a PIN in it.
SIM_EXPORT void RecordApdus(bool theIsOn) noexcept;
/// Since StartOver, recorded or not.
SIM_EXPORT size_t CountApdus() noexcept;

}  // namespace sim
