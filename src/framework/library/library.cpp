// The process's one Library object, and the checks that all its operations share.
#include "framework/library/library.h"

namespace ulpk {
namespace {

// Plain pointers: nothing of the module is torn down by a static destructor while the host may still call it.
constinit Library::Creator g_creator = nullptr;
constinit std::atomic<Library*> g_instance = nullptr;

}  // namespace

/// A child that fork() has made finds its parent's Library here, with the parent's sessions and logins. PKCS#11 has
/// the child initialise afresh, so it gets a new Library that is not initialised, and the parent's is dropped without
/// a word: its end would log the parent out, close the parent's device sessions and release the parent's connections,
/// all through handles that the two share, and take mutexes that the parent's threads may have held at the fork. It
/// is never freed.
Library& Library::Instance() {
    Library* instance = g_instance;
    if (instance != nullptr && instance->process_ == platform::CurrentProcess()) return *instance;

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
