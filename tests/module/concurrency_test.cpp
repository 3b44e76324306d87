// Eight threads at work on their own sessions, while a ninth logs out and in, closes all sessions, lists the slots
// and pulls the token. Whatever answers CKR_OK must be right; whatever does not must be a refusal that the moment
// allows. Under the sanitizers this is also the test of the module's locks.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "tests/common/known_answers.h"
#include "tests/common/meeting.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/inquiries.h"
#include "tests/host/rsa.h"

namespace test {
namespace {

constexpr int kWorkers = 8;
/// Each worker goes on until this many of its rounds have run without a refusal.
constexpr int kWholeRounds = 20;
/// Between two disturbances the workers take this many steps together, about one round each.
constexpr int kStepsBetweenDisturbances = 12 * kWorkers;
/// A deadlock must fail the run, not hang it. Far more than a slow run under ThreadSanitizer needs.
constexpr auto kPatience = std::chrono::minutes(3);

constexpr CK_RV kNoRefusal[] = {CKR_OK};
/// Any call on a session may meet a closing of all sessions or a pulled token, and a command sent to a token that
/// is not there answers CKR_DEVICE_ERROR. Each ends the session, and the next round opens another.
constexpr CK_RV kSessionGone[] = {CKR_SESSION_HANDLE_INVALID, CKR_SESSION_CLOSED, CKR_DEVICE_REMOVED,
                                  CKR_TOKEN_NOT_PRESENT, CKR_DEVICE_ERROR};
/// A call that reaches the token through its session or object after the slot has dropped the token object.
constexpr CK_RV kTokenObjectGone = CKR_FUNCTION_FAILED;
/// A logout ends the operations and hides the private objects.
constexpr CK_RV kKeyUse[] = {CKR_USER_NOT_LOGGED_IN, CKR_KEY_HANDLE_INVALID, CKR_OPERATION_NOT_INITIALIZED,
                             kTokenObjectGone};
constexpr CK_RV kObjectChange[] = {CKR_USER_NOT_LOGGED_IN, CKR_OBJECT_HANDLE_INVALID, kTokenObjectGone};
constexpr CK_RV kCreation[] = {CKR_USER_NOT_LOGGED_IN, kTokenObjectGone};
constexpr CK_RV kReading[] = {CKR_OBJECT_HANDLE_INVALID, kTokenObjectGone};
constexpr CK_RV kSearch[] = {CKR_OPERATION_NOT_INITIALIZED};
constexpr CK_RV kLogin[] = {CKR_USER_ALREADY_LOGGED_IN};
constexpr CK_RV kLogout[] = {CKR_USER_NOT_LOGGED_IN};

/// The host's mutexes: not recursive, so a thread that locks one again would wait for itself.
struct HostMutex {
    std::mutex mutex;
    std::atomic<std::thread::id> owner;

    static CK_RV Create(void** theMutex) {
        *theMutex = new HostMutex;
        return CKR_OK;
    }
    static CK_RV Destroy(void* theMutex) {
        delete static_cast<HostMutex*>(theMutex);
        return CKR_OK;
    }
    static CK_RV Lock(void* theMutex) {
        auto& self = *static_cast<HostMutex*>(theMutex);
        if (self.owner == std::this_thread::get_id()) {
            ADD_FAILURE() << "a thread locks a mutex that it holds";
            return CKR_CANT_LOCK;
        }
        self.mutex.lock();
        self.owner = std::this_thread::get_id();
        return CKR_OK;
    }
    static CK_RV Unlock(void* theMutex) {
        auto& self = *static_cast<HostMutex*>(theMutex);
        if (self.owner != std::this_thread::get_id()) {
            ADD_FAILURE() << "a thread unlocks a mutex that it does not hold";
            return CKR_MUTEX_NOT_LOCKED;
        }
        self.owner = std::thread::id();
        self.mutex.unlock();
        return CKR_OK;
    }
};

enum class Locks : uint8_t { kSystem, kHost };

CK_C_INITIALIZE_ARGS ArgsFor(Locks theLocks) {
    if (theLocks == Locks::kSystem) return {nullptr, nullptr, nullptr, nullptr, CKF_OS_LOCKING_OK, nullptr};
    return {HostMutex::Create, HostMutex::Destroy, HostMutex::Lock, HostMutex::Unlock, 0, nullptr};
}

/// Ends the program unless it is dismissed in time.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (dismissed_.wait_for(lock, kPatience, [this] { return isDismissed_; })) return;
              std::fputs("The threads made no end: a deadlock, or a call that never returns.\n", stderr);
              std::abort();
          }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            isDismissed_ = true;
        }
        dismissed_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable dismissed_;
    bool isDismissed_ = false;
    std::thread thread_;
};

/// How far the workers have got, so that the disturber leaves them time to work between its blows.
class Progress {
public:
    void Step() {
        signal_.Update([this] { ++steps_; });
    }
    void WorkerDone() {
        signal_.Update([this] { ++doneWorkers_; });
    }
    /// Waits for that many more steps. False once every worker has finished.
    bool AwaitSteps(int theCount) {
        std::optional<long> target;
        bool isWorking = true;
        EXPECT_TRUE(signal_.Await([&] {
            if (!target) target = steps_ + theCount;
            isWorking = doneWorkers_ < kWorkers;
            return steps_ >= *target || !isWorking;
        }));
        return isWorking;
    }

private:
    Signal signal_;
    long steps_ = 0;
    int doneWorkers_ = 0;
};

/// A call that did not answer CKR_OK ends the round.
struct Interrupted {
    CK_RV rv;
};

bool IsSessionGone(CK_RV theResult) {
    return std::ranges::find(kSessionGone, theResult) != std::end(kSessionGone);
}

/// Whatever became of it, the next round opens another.
void EndSession(Session& theSession) {
    C_CloseSession(theSession);
    theSession = {};
}

/// Fails the test for a refusal that is neither of the session's end nor among those that the call may give.
void Allow(CK_RV theResult, const char* theCall, std::span<const CK_RV> theRefusals) {
    if (theResult == CKR_OK) return;
    EXPECT_TRUE(IsSessionGone(theResult) || std::ranges::find(theRefusals, theResult) != theRefusals.end())
        << theCall << " returned 0x" << std::hex << theResult;
    throw Interrupted{theResult};
}

template <class T>
T Allow(const Result<T>& theResult, const char* theCall, std::span<const CK_RV> theRefusals) {
    Allow(theResult.rv, theCall, theRefusals);
    return theResult.result;
}

/// What both kinds of thread share: the expected results, and the keys that every worker uses.
struct Known {
    const Record rsa = RsaKey(1024);
    const Bytes message = ToBytes("abc");
    const Record tokenCipher = KnownAnswers("ecb").at(1);
    const Record sessionCipher = KnownAnswers("ecb").at(2);
    const std::string rsaLabel = "shared RSA";
    const std::string gostLabel = "shared GOST";
};

/// A data object of a worker, as far as the answers tell.
struct Expectation {
    std::string label;
    std::set<Bytes> values;
    bool mayBeGone = true;  ///< Unless each call that made and changed it answered CKR_OK.
};

/// Signs, encrypts, searches, reads, changes, creates and destroys on a session of its own.
class Worker {
public:
    Worker(int theNumber, const Known& theKnown, Progress& theProgress)
        : number_(theNumber), known_(theKnown), progress_(theProgress) {}

    void Run() {
        for (int round = 0; wholeRounds_ < kWholeRounds; ++round) {
            try {
                RunRound(round);
                ++wholeRounds_;
            } catch (const Interrupted& interruption) {
                if (IsSessionGone(interruption.rv)) EndSession(session_);
            }
            progress_.Step();
        }
        progress_.WorkerDone();
    }

    /// After the threads: whatever is left of the interrupted rounds is as expected, and can be destroyed.
    void TidyUp(const Session& theSession) {
        session_ = theSession;
        EXPECT_NO_THROW(Tidy()) << "worker " << number_;
        EXPECT_THAT(leftovers_, testing::IsEmpty());
    }

private:
    void RunRound(int theRound) {
        if (session_.handle == CK_INVALID_HANDLE) session_ = Allow(Session::Open(), "C_OpenSession", kNoRefusal);
        Allow(session_.Login(), "C_Login", kLogin);
        Tidy();
        Step();
        SignWithTheSharedKey();
        EncryptWithTheSharedKey();
        EncryptWithASessionKey();
        ReadTheSharedPublicKey();
        MakeChangeAndDestroy(theRound);
    }

    void Step() const { progress_.Step(); }

    Handles Find(const Template& theTemplate) const {
        const Handles found = Allow(session_.Find(theTemplate), "a search", kSearch);
        Step();
        return found;
    }

    /// A private key is hidden while nobody is logged in.
    CK_OBJECT_HANDLE FindKey(CK_OBJECT_CLASS theClass, const std::string& theLabel) const {
        const Handles found = Find({{CKA_CLASS, theClass}, {CKA_LABEL, theLabel.c_str()}});
        EXPECT_LE(found.size(), 1U) << theLabel;
        if (found.empty()) throw Interrupted{CKR_USER_NOT_LOGGED_IN};
        return found.front();
    }

    void SignWithTheSharedKey() const {
        const CK_OBJECT_HANDLE key = FindKey(CKO_PRIVATE_KEY, known_.rsaLabel);
        EXPECT_EQ(Allow(session_.Sign(CKM_RSA_PKCS, key, known_.message), "C_Sign", kKeyUse), known_.rsa.Hex("pkcs"));
        Step();
    }

    void EncryptWithTheSharedKey() const {
        const Record& known = known_.tokenCipher;
        const CK_OBJECT_HANDLE key = FindKey(CKO_SECRET_KEY, known_.gostLabel);
        EXPECT_EQ(Allow(session_.Encrypt(CKM_GOST28147_ECB, key, known.Hex("plain")), "C_Encrypt", kKeyUse),
                  known.Hex("cipher"));
        Step();
    }

    /// A closing of all sessions destroys the key, perhaps while it encrypts.
    void EncryptWithASessionKey() const {
        const Record& known = known_.sessionCipher;
        const CK_OBJECT_HANDLE key =
            Allow(session_.Create(GostKey(known.Hex("key"), known.Number("sbox")).With({{CKA_TOKEN, false}})),
                  "C_CreateObject of a session key", kCreation);
        EXPECT_EQ(Allow(session_.Encrypt(CKM_GOST28147_ECB, key, known.Hex("plain")), "C_Encrypt", kKeyUse),
                  known.Hex("cipher"));
        Allow(C_DestroyObject(session_, key), "C_DestroyObject of a session key", kObjectChange);
        Step();
    }

    void ReadTheSharedPublicKey() const {
        const CK_OBJECT_HANDLE key = FindKey(CKO_PUBLIC_KEY, known_.rsaLabel);
        EXPECT_EQ(Allow(session_.Get(key, CKA_MODULUS), "C_GetAttributeValue", kReading), known_.rsa.Hex("n"));
        Step();
    }

    /// The object holds the value that it was given, or the one that it was changed to, and is destroyed.
    void ExpectAndDestroy(Expectation& theObject) const {
        const Handles found = Find({{CKA_CLASS, CKO_DATA}, {CKA_LABEL, theObject.label.c_str()}});
        EXPECT_LE(found.size(), 1U) << theObject.label;
        EXPECT_TRUE(theObject.mayBeGone || found.size() == 1) << theObject.label << " is lost";
        if (found.size() != 1) return;
        const Bytes value = Allow(session_.Get(found.front(), CKA_VALUE), "C_GetAttributeValue", kReading);
        EXPECT_TRUE(theObject.values.contains(value)) << theObject.label << " reads " << ToHex(value);
        Step();
        Destroy(theObject, found.front());
    }

    /// A token pulled between the files of an object and its index leaves it listed, and without its value.
    void Destroy(Expectation& theObject, CK_OBJECT_HANDLE theHandle) const {
        theObject.mayBeGone = true;
        theObject.values.insert(Bytes());
        Allow(C_DestroyObject(session_, theHandle), "C_DestroyObject", kObjectChange);
    }

    /// Looks for the objects of the interrupted rounds, and destroys them.
    void Tidy() {
        while (!leftovers_.empty()) {
            ExpectAndDestroy(leftovers_.back());
            leftovers_.pop_back();
        }
    }

    void MakeChangeAndDestroy(int theRound) {
        const std::string label = "worker " + std::to_string(number_) + ", round " + std::to_string(theRound);
        const Bytes first = ToBytes(label + ", first value");
        const Bytes second = ToBytes(label + ", second value");
        Expectation& object = leftovers_.emplace_back(Expectation{label, {first}});
        Allow(session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_LABEL, label.c_str()}, {CKA_VALUE, first}}),
              "C_CreateObject", kCreation);
        object.mayBeGone = false;
        Step();

        const auto findIt = [&] {
            const Handles found = Find({{CKA_CLASS, CKO_DATA}, {CKA_LABEL, label.c_str()}});
            EXPECT_EQ(found.size(), 1U) << label;
            if (found.size() != 1) throw Interrupted{CKR_GENERAL_ERROR};
            return found.front();
        };
        const auto expectValue = [&](const Bytes& theValue) {
            EXPECT_EQ(Allow(session_.Get(findIt(), CKA_VALUE), "C_GetAttributeValue", kReading), theValue) << label;
            Step();
        };
        expectValue(first);

        // A token pulled while the object's own file is rewritten may lose the object, or its value: the file
        // layout has no room for a second copy.
        object.values.insert({second, Bytes()});
        object.mayBeGone = true;
        Allow(session_.Set(findIt(), {{CKA_VALUE, second}}), "C_SetAttributeValue", kObjectChange);
        object.values = {second};
        object.mayBeGone = false;
        Step();
        expectValue(second);

        Destroy(object, findIt());
        leftovers_.pop_back();
        EXPECT_THAT(Find({{CKA_CLASS, CKO_DATA}, {CKA_LABEL, label.c_str()}}), testing::IsEmpty()) << label;
    }

    const int number_;
    const Known& known_;
    Progress& progress_;
    Session session_;
    std::vector<Expectation> leftovers_;
    int wholeRounds_ = 0;
};

/// Out of its reader for a scope.
struct PulledToken {
    PulledToken() { sim::Pull(); }
    PulledToken(const PulledToken&) = delete;
    PulledToken& operator=(const PulledToken&) = delete;
    ~PulledToken() { sim::Reinsert(); }
};

/// Logs out and in, closes all sessions, lists the slots and pulls the token, in turn, until the workers are done.
class Disturber {
public:
    explicit Disturber(Progress& theProgress) : progress_(theProgress) {}

    void Run() {
        for (int blow = 0; progress_.AwaitSteps(kStepsBetweenDisturbances); ++blow) {
            try {
                Strike(blow % 4);
            } catch (const Interrupted& interruption) {
                if (IsSessionGone(interruption.rv)) EndSession(session_);
            }
        }
    }

    int Pulls() const { return pulls_; }

private:
    void Strike(int theKind) {
        switch (theKind) {
            case 0:
                if (session_.handle == CK_INVALID_HANDLE)
                    session_ = Allow(Session::Open(), "C_OpenSession", kNoRefusal);
                Allow(session_.Login(), "C_Login", kLogin);
                Allow(C_Logout(session_), "C_Logout", kLogout);
                break;
            case 1:
                Allow(C_CloseAllSessions(0), "C_CloseAllSessions", kSessionGone);
                break;
            case 2:
                Inquire();
                break;
            default: {
                const PulledToken pulled;
                ++pulls_;
                Inquire();
                break;
            }
        }
    }

    /// The slot is always listed; the token, while it is present, is the one that the fixture made.
    static void Inquire() {
        EXPECT_EQ(Allow(ListSlots(), "C_GetSlotList", kNoRefusal), SlotIds{0});
        Allow(GetSlotInfo(), "C_GetSlotInfo", kNoRefusal);
        const Result<CK_TOKEN_INFO> info = GetTokenInfo();
        if (info.rv == CKR_OK)
            EXPECT_EQ(Text(info.result.label), "Test token");
        else
            Allow(info.rv, "C_GetTokenInfo", kSessionGone);
    }

    Progress& progress_;
    Session session_;
    int pulls_ = 0;
};

class Concurrency : public BlankTokenTest, public testing::WithParamInterface<Locks> {
protected:
    Concurrency() {
        CK_C_INITIALIZE_ARGS args = ArgsFor(GetParam());
        Must(C_Initialize(&args));
        PrepareToken();
        const Session session = *Session::Open();
        Must(session.Login());
        const Template rsaLabel = {{CKA_LABEL, known_.rsaLabel.c_str()}};
        ImportRsaPair(session, 1024, rsaLabel, rsaLabel);
        const Record& cipher = known_.tokenCipher;
        *session.Create(
            GostKey(cipher.Hex("key"), cipher.Number("sbox")).With({{CKA_LABEL, known_.gostLabel.c_str()}}));
        Must(C_CloseSession(session));
        sim::RecordApdus(false);
    }

    const Known known_;
};

INSTANTIATE_TEST_SUITE_P(Locks, Concurrency, testing::Values(Locks::kSystem, Locks::kHost),
                         [](const testing::TestParamInfo<Locks>& theInfo) {
                             return theInfo.param == Locks::kSystem ? "System" : "Host";
                         });

TEST_P(Concurrency, EveryAnswerIsRightOrARefusalThatTheMomentAllows) {
    Progress progress;
    std::vector<Worker> workers;
    for (int number = 0; number < kWorkers; ++number) workers.emplace_back(number, known_, progress);
    Disturber disturber(progress);
    {
        const Watchdog watchdog;
        std::vector<std::thread> threads;
        for (Worker& worker : workers) threads.emplace_back([&worker] { worker.Run(); });
        threads.emplace_back([&disturber] { disturber.Run(); });
        for (std::thread& thread : threads) thread.join();
    }

    // The token is whole and usable: every interrupted object is as expected and destroyable, nothing else is left.
    const Session session = *Session::Open();
    const CK_RV login = session.Login();
    EXPECT_THAT(login, testing::AnyOf(CKR_OK, CKR_USER_ALREADY_LOGGED_IN));
    for (Worker& worker : workers) worker.TidyUp(session);
    // What an interrupted destruction left without its files is listed with no label, and can be destroyed.
    for (const CK_OBJECT_HANDLE remnant : *session.Find({{CKA_CLASS, CKO_DATA}})) {
        EXPECT_EQ(*session.Get(remnant, CKA_LABEL), Bytes());
        EXPECT_EQ(C_DestroyObject(session, remnant), CKR_OK);
    }
    EXPECT_THAT(*session.Find({{CKA_CLASS, CKO_DATA}}), testing::IsEmpty());
    const CK_OBJECT_HANDLE key = session.FindOne({{CKA_CLASS, CKO_PRIVATE_KEY}, {CKA_LABEL, known_.rsaLabel.c_str()}});
    EXPECT_EQ(*session.Sign(CKM_RSA_PKCS, key, known_.message), known_.rsa.Hex("pkcs"));

    EXPECT_GT(disturber.Pulls(), 0);
}

/// A host that breaks the rule of one thread to a session at a time.
class OneSession : public TokenTest {
protected:
    CK_OBJECT_HANDLE MakeKey(const Record& theKnown) const {
        return *session_.Create(GostKey(theKnown.Hex("key"), theKnown.Number("sbox")).With({{CKA_TOKEN, false}}));
    }
};

TEST_F(OneSession, RefusesASecondThreadWhileTheFirstIsInside) {
    const Record known = KnownAnswers("ecb").front();
    Must(C_EncryptInit(session_, Mechanism(CKM_GOST28147_ECB).Data(), MakeKey(known)));
    const auto encrypt = [&] { return session_.Transform(C_EncryptUpdate, known.Hex("plain")); };
    // The session waits in C_DestroyObject for another session's operation to end, and meanwhile a second thread
    // uses it.
    const CK_OBJECT_HANDLE usedKey = MakeKey(known);
    const Session holder = *Session::Open();
    Must(C_EncryptInit(holder, Mechanism(CKM_GOST28147_ECB).Data(), usedKey));
    Result<Bytes> meanwhile;
    OnSleep([&] {
        std::thread([&] {
            meanwhile = encrypt();
            Must(C_CloseSession(holder));
        }).join();
    });
    EXPECT_EQ(C_DestroyObject(session_, usedKey), CKR_OK);
    EXPECT_EQ(meanwhile.rv, CKR_FUNCTION_FAILED);
    EXPECT_EQ(*encrypt(), known.Hex("cipher")) << "the operation is as it was";
}

TEST_F(OneSession, NeverRunsTwoThreadsAtOnce) {
    // Pieces of 5 bytes leave part of a block between the calls.
    const Record known = KnownAnswers("cnt").front();
    const Bytes piece = known.Hex("plain");
    Must(C_EncryptInit(session_, Mechanism(CKM_GOST28147_CNT, known.Hex("iv")).Data(), MakeKey(known)));
    constexpr int kCalls = 500;
    std::atomic<size_t> accepted = 0;
    std::atomic<size_t> delivered = 0;
    const auto encrypt = [&] {
        for (int call = 0; call < kCalls; ++call) {
            Bytes input = piece;
            Bytes output(2 * input.size());
            CK_ULONG length = output.size();
            const CK_RV rv = C_EncryptUpdate(session_, input.data(), input.size(), output.data(), &length);
            if (rv == CKR_OK) {
                ++accepted;
                delivered += length;
            } else {
                EXPECT_EQ(rv, CKR_FUNCTION_FAILED);
            }
        }
    };
    std::thread other(encrypt);
    encrypt();
    other.join();
    EXPECT_EQ(delivered + (*session_.Finish(C_EncryptFinal)).size(), accepted * piece.size());
}

}  // namespace
}  // namespace test
