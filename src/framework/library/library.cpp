// The process's one Library object, and the checks that all its operations share.
#include "framework/library/library.h"

#include <algorithm>
#include <array>
#include <thread>

namespace ulpk {
namespace {

// Plain pointers: nothing of the module is torn down by a static destructor while the host may still call it.
constinit Library::Creator g_creator = nullptr;
constinit std::atomic<Library*> g_instance = nullptr;

// The calls under way, and whether the Library is being made or unmade. Sequentially consistent, so that of a call
// and the thread that makes or unmakes the Library at least one sees the other. The calls are counted in stripes, each
// on a cache line of its own, so that threads that call at once do not all write to one line.
struct alignas(64) UseCount {
    std::atomic<int> value = 0;
};
constexpr size_t kStripes = 16;
constinit std::array<UseCount, kStripes> g_uses;
constinit std::atomic<bool> g_isAlone = false;
constinit std::atomic<size_t> g_nextStripe = 0;
constinit thread_local size_t t_stripe = kStripes;  // none yet
// This thread's own calls under way: more than one while a host's callback calls the module again.
constinit thread_local int t_uses = 0;

size_t ThisThreadsStripe() {
    if (t_stripe == kStripes) t_stripe = g_nextStripe++ % kStripes;
    return t_stripe;
}

bool AreCallsUnderWay() {
    return std::ranges::any_of(g_uses, [](const UseCount& count) { return count.value != 0; });
}

/// The calls that other threads of the parent had under way at the fork never end in the child. Those of the thread
/// that forked, from a host's callback inside a call, do end there, and each takes its count away again.
void ForgetTheParentsUses() {
    for (UseCount& count : g_uses) count.value = 0;
    if (t_stripe != kStripes) g_uses[t_stripe].value = t_uses;
    g_isAlone = false;
}

const struct ForkHandlerRegistrar {
    ForkHandlerRegistrar() { platform::CallInEachChild(ForgetTheParentsUses); }
} g_forkHandlerRegistrar;

}  // namespace

/// A child that fork() has made finds its parent's Library here, with the parent's sessions and logins. PKCS#11 has
/// the child initialise afresh, so it gets a new Library that is not initialised, and the parent's is dropped without
/// a word: its end would log the parent out, close the parent's device sessions and release the parent's connections,
/// all through handles that the two share, and take mutexes that the parent's threads may have held at the fork. It
/// is never freed.
Library& Library::Instance() {
    Library* instance = g_instance;
    if (instance != nullptr && instance->generation_ == platform::CurrentForkGeneration()) return *instance;

    std::unique_ptr<Library> created = g_creator != nullptr ? g_creator() : nullptr;
    if (!created) throw Exception(CKR_GENERAL_ERROR);
    // Of two threads that make the first call at once, one wins and the other drops what it built.
    return g_instance.compare_exchange_strong(instance, created.get()) ? *created.release() : *instance;
}

void Library::RegisterCreator(Creator theCreator) {
    g_creator = theCreator;
}

void Library::ReleaseIfFinalized() {
    const Library* instance = g_instance;
    if (instance != nullptr && instance->GetInitCount() == 0) delete g_instance.exchange(nullptr);
}

Library::Use::Use() : stripe_(ThisThreadsStripe()) {
    ++g_uses[stripe_].value;
    if (g_isAlone) {
        --g_uses[stripe_].value;
        throw Exception(CKR_CRYPTOKI_NOT_INITIALIZED);
    }
    ++t_uses;
}

Library::Use::~Use() {
    --t_uses;
    --g_uses[stripe_].value;
}

bool Library::Use::IsThisThreadInside() {
    return t_uses != 0;
}

/// The calls under way are short when they meet a Library that is not initialised, and otherwise the host's mistake.
/// The wait does not starve: a call that comes meanwhile leaves again at once.
Library::Alone::Alone(bool isNeeded) : isNeeded_(isNeeded) {
    if (!isNeeded_) return;
    g_isAlone = true;
    while (AreCallsUnderWay()) std::this_thread::yield();
}

Library::Alone::~Alone() {
    if (isNeeded_) g_isAlone = false;
}

User& Library::GetUser() const {
    if (!user_) throw Exception(CKR_CRYPTOKI_NOT_INITIALIZED);
    return *user_;
}

SlotFactory& Library::RequireSlotFactory() const {
    if (GetSlotFactory() == nullptr) throw Exception(CKR_CRYPTOKI_NOT_INITIALIZED);
    return *GetSlotFactory();
}

SlotPtr Library::GetSessionSlot(const SessionFrame& theSession) {
    SlotPtr slot = theSession.GetSlot();
    UserFrame::RequireOpen(slot ? &theSession : nullptr);
    return slot;
}

}  // namespace ulpk
