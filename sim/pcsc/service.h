// The state of the stand-in smart-card service, shared by its two faces: the PC/SC functions and sim/control.h.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "sim/control.h"
#include "sim/pcsc/token_folder.h"
#include "sim/token/token.h"

namespace sim {

using Handle = uintptr_t;
inline constexpr Handle kNoHandle = 0;

struct Reader {
    std::string name;
    bool speaksOnlyT0 = false;
    std::map<uint32_t, Bytes> attributes = {};
    Token token;
    std::optional<TokenFolder> folder = {};
    bool isPluggedIn = true;
    bool holdsToken = true;
};

/// What has befallen a context or a card handle, the least grave first. A graver one takes the place of a lesser.
enum class Mishap : uint8_t { kNone, kTokenReset, kTokenPulled, kReaderRemoved, kServiceStopped };

struct Connection {
    Handle context = kNoHandle;
    ReaderId reader = 0;
    bool isExclusive = false;
    uint32_t protocol = 0;  ///< As agreed at the last connection or reconnection.
    size_t transactionDepth = 0;
    Mishap mishap = Mishap::kNone;
};

/// Shared, so that a hook keeps its own state from one APDU to the next and may be cleared while it runs.
using SharedHook = std::shared_ptr<Hook>;

struct PlannedHook {
    size_t apduCount;  ///< The count at which it runs, or kEveryApdu.
    SharedHook hook;
};

struct Service {
    ReaderId AddReader(const ReaderSetup& theSetup);
    /// Tells the reader's handles. Anything graver than a reset also ends their transaction.
    void Befall(ReaderId theReader, Mishap theMishap);

    bool isRunning = true;
    std::vector<Reader> readers;
    std::map<Handle, Mishap> contexts;
    std::map<Handle, Connection> connections;

    std::map<Call, std::deque<uint32_t>> plannedFailures;
    std::vector<PlannedHook> hooksBefore;
    std::vector<PlannedHook> hooksAfter;
    size_t apduCount = 0;
    /// Calls that wait for another handle's transaction to end.
    size_t waitingCalls = 0;
    bool isRecording = false;
    std::vector<SentApdu> record;
};

/// The process's one service, under its one lock for as long as this lives.
class LockedService {
public:
    LockedService();
    ~LockedService();

    Service* operator->() const;
    Service& operator*() const { return *operator->(); }

    /// Gives up the lock until somebody else has held it. No reference into the service survives that.
    void AwaitChange();
    /// No value is ever given twice, so that a stale handle stays invalid.
    Handle NewHandle();
    /// Around a fork.
    static void LockForFork();
    static void UnlockAfterFork();

private:
    struct Shared;
    static Shared& GetShared();

    Shared& shared_;
    std::unique_lock<std::mutex> lock_;
};

}  // namespace sim
