// The module as a guest: however the host ends or unloads it, nothing crashes and nothing is left behind.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/common/meeting.h"
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include "tests/common/fork_moment.h"
#endif
#include "tests/loaded/module.h"

namespace test {
namespace {

using testing::ExitedWithCode;

using Guest = PreparedTokenTest;
using GuestDeathTest = Guest;

/// Never unloaded, as in a host that leaves that to its exit.
const Module* g_module = nullptr;

void LoadAndLogIn() {
    g_module = new Module;
    g_module->Initialize();
    g_module->LogIn();
}

[[noreturn]] void Exit() {
    std::exit(0);  // NOLINT(concurrency-mt-unsafe)
}

void FinalizeAtExit() {
    const auto finalize = [] {
        g_module->Finalize();
        if (sim::GetUsage() == sim::Usage()) std::fputs("finalised", stderr);
    };
    if (std::atexit(finalize) != 0) std::abort();
}

TEST_F(GuestDeathTest, TheHostMayExitWithoutFinalising) {
    EXPECT_EXIT((LoadAndLogIn(), Exit()), ExitedWithCode(0), testing::IsEmpty());
}

TEST_F(GuestDeathTest, TheHostMayFinaliseFromAnExitHandlerOfAnyAge) {
    EXPECT_EXIT((FinalizeAtExit(), LoadAndLogIn(), Exit()), ExitedWithCode(0), "^finalised$");
    EXPECT_EXIT((LoadAndLogIn(), FinalizeAtExit(), Exit()), ExitedWithCode(0), "^finalised$");
}

// What the abandoned initialisation held is lost, so this host leaves without a leak check.
TEST_F(GuestDeathTest, TheHostMayUnloadWithoutFinalisingAndLoadAgain) {
    EXPECT_EXIT((LoadAndLogIn(), delete g_module, LoadAndLogIn(), std::_Exit(0)), ExitedWithCode(0), "");
}

TEST_F(Guest, IsReallyUnloadedAlsoWhileAThreadThatUsedItLivesOn) {
    for (int round = 0; round < 3; ++round) {
        std::optional<Module> module(std::in_place);
        Meeting used(1);
        Meeting unloaded(1);
        std::thread worker([&] {
            module->Initialize();
            EXPECT_EQ((*module)->C_DestroyObject(module->LogIn(), 9999), CKR_OBJECT_HANDLE_INVALID);
            module->Finalize();
            used.CountDown();
            EXPECT_TRUE(unloaded.Wait());
        });
        ASSERT_TRUE(used.Wait());
        EXPECT_TRUE(system::IsLoaded(ULVAR_MODULE));
        module.reset();
        EXPECT_FALSE(system::IsLoaded(ULVAR_MODULE));
        unloaded.CountDown();
        worker.join();
        EXPECT_EQ(sim::GetUsage(), sim::Usage());
    }
}

/// A call of the host's that may meet the first C_Initialize or the last C_Finalize, and the answers it may get then.
struct RacingCall {
    const char* name;
    CK_RV (*call)(const Module& theModule);
    std::array<CK_RV, 2> answers;
};

CK_RV SetSystemEntropy(const Module& theModule) {
    const auto set = reinterpret_cast<CK_C_SetLibraryAttributes>(
        system::FindExport(theModule.GetLibrary(), "C_SetLibraryAttributes"));
    UL_ENTROPY_CALLBACK none = nullptr;
    CK_ATTRIBUTE source = {CKA_UL_ENTROPY_SOURCE, &none, sizeof none};
    return set(&source, 1);
}

constexpr RacingCall kRacingCalls[] = {
    {"C_WaitForSlotEvent",
     [](const Module& module) {
         CK_SLOT_ID slot = 0;
         return module->C_WaitForSlotEvent(CKF_DONT_BLOCK, &slot, nullptr);
     },
     {CKR_CRYPTOKI_NOT_INITIALIZED, CKR_FUNCTION_NOT_SUPPORTED}},
    {"C_GetInfo",
     [](const Module& module) {
         CK_INFO info;
         return module->C_GetInfo(&info);
     },
     {CKR_CRYPTOKI_NOT_INITIALIZED, CKR_OK}},
    {"C_GetSlotList",
     [](const Module& module) {
         CK_ULONG count = 0;
         return module->C_GetSlotList(CK_FALSE, nullptr, &count);
     },
     {CKR_CRYPTOKI_NOT_INITIALIZED, CKR_OK}},
    // Before C_Initialize too, as the host guide allows.
    {"C_SetLibraryAttributes", SetSystemEntropy, {CKR_CRYPTOKI_NOT_INITIALIZED, CKR_OK}},
};

// PKCS#11 lets one thread finalise while another waits for a slot event; the other calls are the host's mistake, but a
// guest never crashes for it. The sanitizers see what a release build shows only now and then.
TEST_F(Guest, AnswersEveryCallThatMeetsItsFirstInitialisationOrItsLastFinalisation) {
    constexpr int kCycles = 3000;
    const Module module;
    std::atomic<bool> isDone = false;
    std::vector<std::jthread> threads;
    for (const RacingCall& racing : kRacingCalls) {
        threads.emplace_back([&] {
            std::set<CK_RV> wrong;
            for (int calls = 0; !isDone || calls == 0; ++calls) {
                const CK_RV answer = racing.call(module);
                if (std::ranges::find(racing.answers, answer) == racing.answers.end()) wrong.insert(answer);
            }
            EXPECT_THAT(wrong, testing::IsEmpty()) << racing.name;
        });
    }
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        module.Initialize();
        module.Finalize();
        // Once too often, as a part of a host that stops twice does.
        EXPECT_EQ(module->C_Finalize(nullptr), CKR_CRYPTOKI_NOT_INITIALIZED);
    }
    isDone = true;
}

TEST_F(Guest, LeaksNothingInAThousandRounds) {
    constexpr size_t kRounds = 1000;
    const Module module;
    const auto run = [&](size_t rounds) {
        for (size_t round = 0; round < rounds; ++round) {
            module.Initialize();
            module.LogIn();
            module.Finalize();
        }
        return system::CountHeapBytes();
    };
    const size_t warm = run(20);
    // The allocator's caches move a little; the smallest block lost in each round would weigh more.
    EXPECT_LT(run(kRounds), warm + 8 * kRounds);
    EXPECT_EQ(sim::GetUsage(), sim::Usage());
}

#ifndef _WIN32
std::string Describe(const sim::Usage& theUsage) {
    return std::to_string(theUsage.contexts) + " contexts, " + std::to_string(theUsage.cardHandles) +
           " card handles, " + std::to_string(theUsage.transactions) + " transactions, " +
           std::to_string(theUsage.deviceSessions) + " device sessions";
}

// The child of a fork() holds copies of its parent's handles, and here of the stand-in service and its token too: what
// the child does to its copies, the parent's would suffer through a real service.
TEST_F(GuestDeathTest, AChildThatTheHostForksStartsAfreshAndReleasesNothingOfItsParents) {
    const Module module;
    module.Initialize();
    const CK_SESSION_HANDLE session = module.LogIn();
    const sim::Usage inherited = sim::GetUsage();
    const auto child = [&] {
        CK_SESSION_INFO info;
        if (module->C_GetSessionInfo(session, &info) != CKR_CRYPTOKI_NOT_INITIALIZED) std::_Exit(1);
        module.Initialize();
        module.LogIn();
        module.Finalize();
        std::fputs(Describe(sim::GetUsage()).c_str(), stderr);
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ExitedWithCode(0), "^" + Describe(inherited) + "$");

    CK_SESSION_INFO info;
    ASSERT_EQ(module->C_GetSessionInfo(session, &info), CKR_OK);
    EXPECT_EQ(info.state, CKS_RW_USER_FUNCTIONS);
    module.Finalize();
}

// The child would inherit the turns of C_Initialize and C_Finalize held, and wait for them for ever.
TEST_F(GuestDeathTest, AChildForkedWhileAnotherThreadInitialisesOrFinalisesStartsAfresh) {
    const Module module;
    // The parent's login makes its finalisation long enough for a fork to meet it.
    const auto initialize = [&] {
        CK_C_INITIALIZE_ARGS args = fork_moment::HostMutexes();
        ASSERT_EQ(module->C_Initialize(&args), CKR_OK);
        module.LogIn();
    };
    const auto child = [&] {
        alarm(std::chrono::seconds(Signal::kBound).count());  // A hang fails the test.
        module.Initialize();
        module.LogIn();
        module.Finalize();
        std::_Exit(0);
    };
    fork_moment::ForkInsideEach(
        initialize, [&] { module.Finalize(); }, [&] { EXPECT_EXIT(child(), ExitedWithCode(0), ""); });
}

// Host mutexes whose callbacks run a step of the host once, as a host's own locking code may call the module.
namespace calling_back {

std::function<void()> g_onCreate;
std::function<void()> g_onLock;

void RunOnce(std::function<void()>& theStep) {
    if (const std::function<void()> step = std::exchange(theStep, nullptr)) step();
}

CK_RV Create(void** theMutex) {
    RunOnce(g_onCreate);
    *theMutex = new std::recursive_mutex;
    return CKR_OK;
}
CK_RV Destroy(void* theMutex) {
    delete static_cast<std::recursive_mutex*>(theMutex);
    return CKR_OK;
}
CK_RV Lock(void* theMutex) {
    RunOnce(g_onLock);
    static_cast<std::recursive_mutex*>(theMutex)->lock();
    return CKR_OK;
}
CK_RV Unlock(void* theMutex) {
    static_cast<std::recursive_mutex*>(theMutex)->unlock();
    return CKR_OK;
}

CK_C_INITIALIZE_ARGS Mutexes() {
    return {Create, Destroy, Lock, Unlock, 0, nullptr};
}

}  // namespace calling_back

CK_RV OpenSession(const Module& theModule) {
    CK_SESSION_HANDLE session = 0;
    return theModule->C_OpenSession(0, CKF_SERIAL_SESSION, nullptr, nullptr, &session);
}

// Either would wait for the call around it, which waits for it: the host would hang.
TEST_F(GuestDeathTest, RefusesToStartOrStopFromTheHostsCallbacksInsideACall) {
    const Module module;
    const auto host = [&] {
        alarm(std::chrono::seconds(Signal::kBound).count());  // A hang fails the test.
        CK_RV nestedInitialize = CKR_OK;
        CK_RV nestedFinalize = CKR_OK;
        calling_back::g_onCreate = [&] { nestedInitialize = module->C_Initialize(nullptr); };
        CK_C_INITIALIZE_ARGS args = calling_back::Mutexes();
        const CK_RV initialized = module->C_Initialize(&args);
        calling_back::g_onLock = [&] { nestedFinalize = module->C_Finalize(nullptr); };
        const CK_RV opened = OpenSession(module);
        const CK_RV finalized = module->C_Finalize(nullptr);
        std::fprintf(stderr, "%lx %lx, then %lx %lx %lx", nestedInitialize, nestedFinalize, initialized, opened,
                     finalized);
        std::_Exit(0);
    };
    EXPECT_EXIT(host(), ExitedWithCode(0), "^6 6, then 0 0 0$");
}

// The child's first C_Initialize would wait for ever for the call that was under way at the fork.
TEST_F(Guest, AChildForkedFromTheHostsCallbackInsideACallStartsAfresh) {
    const Module module;
    CK_C_INITIALIZE_ARGS args = calling_back::Mutexes();
    ASSERT_EQ(module->C_Initialize(&args), CKR_OK);
    pid_t child = -1;
    calling_back::g_onLock = [&] { child = fork(); };
    const CK_RV opened = OpenSession(module);
    if (child == 0) {
        alarm(std::chrono::seconds(Signal::kBound).count());  // A hang fails the test.
        const bool isFresh = module->C_Initialize(nullptr) == CKR_OK && OpenSession(module) == CKR_OK &&
                             module->C_Finalize(nullptr) == CKR_OK;
        std::_Exit(isFresh ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    EXPECT_EQ(opened, CKR_OK);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    module.Finalize();
}
#else
// Other DLLs go on calling from their own DllMain, after the module's has run.
TEST_F(Guest, GivesFixedAnswersOnceTheProcessHasDetachedIt) {
    constexpr unsigned long kProcessDetach = 0;
    const Module module;
    using EntryPoint = int (*)(void*, unsigned long, void*);
    reinterpret_cast<EntryPoint>(system::FindExport(module.GetLibrary(), "DllMain"))(nullptr, kProcessDetach, nullptr);

    EXPECT_THAT((std::array{module->C_Finalize(nullptr), module->C_CloseSession(1), module->C_CloseAllSessions(0)}),
                testing::Each(CKR_OK));
    EXPECT_THAT(
        (std::array{module->C_Initialize(nullptr), module->C_GetInfo(nullptr),
                    module->C_GetSlotList(CK_FALSE, nullptr, nullptr),
                    module->C_OpenSession(0, 0, nullptr, nullptr, nullptr), module->C_GetSessionInfo(1, nullptr),
                    module->C_Login(1, CKU_USER, nullptr, 0), module->C_Logout(1), module->C_InitPIN(1, nullptr, 0),
                    module->C_SetPIN(1, nullptr, 0, nullptr, 0), module->C_CopyObject(1, 1, nullptr, 0, nullptr),
                    module->C_DestroyObject(1, 1)}),
        testing::Each(CKR_FUNCTION_FAILED));
}
#endif

size_t g_blocksWithPin = 0;
size_t g_blocksWithLabel = 0;

// C_Finalize frees all that the module has allocated, so every block passes the watcher.
TEST_F(Guest, LeavesNoPinInTheMemoryThatItFrees) {
    const Module module;
    system::WatchReleasedBlocks(module.GetLibrary(), [](std::string_view block) {
        g_blocksWithPin += block.find("secret PIN") != block.npos ? 1 : 0;
        g_blocksWithLabel += block.find(kLabel) != block.npos ? 1 : 0;
    });
    module.PrepareToken();
    module.Initialize();
    for (const auto& [user, pin] : {std::pair(CKU_USER, kUserPin), std::pair(CKU_SO, kSoPin)}) {
        const CK_SESSION_HANDLE session = module.LogIn(user);
        EXPECT_EQ(module->C_SetPIN(session, Pointer(pin), pin.size(), Pointer(pin), pin.size()), CKR_OK);
        EXPECT_EQ(module->C_Login(session, user, Pointer(pin), pin.size() - 1), CKR_PIN_INCORRECT);
        sim::BeforeApdu(1, [](sim::Exchange&) { sim::Reset(); });
        EXPECT_EQ(module->C_Login(session, user, Pointer(pin), pin.size()), CKR_OK);
    }
    module.Finalize();

    EXPECT_EQ(g_blocksWithPin, 0U);
    EXPECT_GT(g_blocksWithLabel, 0U) << "the watcher finds what is not wiped";
}

}  // namespace
}  // namespace test
