// The service's readers, its lock, and the state in which a program that is no test finds it.
#include "sim/pcsc/service.h"

#ifndef _WIN32
#include <pthread.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace sim {
namespace {

constexpr uint32_t kFriendlyNameAttribute = 0x7FFF0003;

/// Numbered as pcscd does it.
std::string ReaderName(Family theFamily, ReaderId theId) {
    const std::string product = theFamily == Family::kFirst ? "Ulvaris UlvarKey " : "Ulvaris UlvarKeyDS ";
    return product + (theId < 10 ? "0" : "") + std::to_string(theId) + " 00";
}

Service FirstService() {
    Service service;
    Reader& reader = service.readers[service.AddReader({})];
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the environment is only read
    const char* folder = std::getenv("ULVAR_SIM_DIR");
    if (folder == nullptr || *folder == '\0') return service;

    // A file that cannot be read leaves the reader empty: a blank token would overwrite it.
    std::optional<Memory> memory = reader.folder.emplace(folder).Load();
    reader.holdsToken = memory.has_value();
    if (memory) reader.token = Token(std::move(*memory));
    return service;
}

}  // namespace

ReaderId Service::AddReader(const ReaderSetup& theSetup) {
    const ReaderId id = readers.size();
    const std::string name = theSetup.name.empty() ? ReaderName(theSetup.family, id) : theSetup.name;
    readers.push_back({.name = name, .speaksOnlyT0 = theSetup.speaksOnlyT0, .token = Token(theSetup.token)});
    readers.back().attributes[kFriendlyNameAttribute].assign(name.c_str(), name.c_str() + name.size() + 1);
    return id;
}

void Service::Befall(ReaderId theReader, Mishap theMishap) {
    for (auto& [handle, connection] : connections) {
        if (connection.reader != theReader) continue;
        connection.mishap = std::max(connection.mishap, theMishap);
        if (theMishap > Mishap::kTokenReset) connection.transactionDepth = 0;
    }
}

struct LockedService::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    Handle lastHandle = 0x1000;
    Service service = FirstService();
};

// Never destroyed: a host may close its handles from an exit handler.
LockedService::Shared& LockedService::GetShared() {
    static auto* const shared = new Shared;
    return *shared;
}

#ifndef _WIN32
namespace {

// As pcsc-lite's clients would want, and as the module does with its own: a child that the host forks while another
// thread is inside a call starts with the lock free. Registered when the library is loaded, before the module that
// calls it, so that the lock is taken after the module's at a fork, in the order in which calls take them.
const bool g_isForkSafe = pthread_atfork([] { LockedService::LockForFork(); }, [] { LockedService::UnlockAfterFork(); },
                                         [] { LockedService::UnlockAfterFork(); }) == 0;

}  // namespace

void LockedService::LockForFork() {
    GetShared().mutex.lock();
}

void LockedService::UnlockAfterFork() {
    GetShared().mutex.unlock();
}
#endif

LockedService::LockedService() : shared_(GetShared()), lock_(shared_.mutex) {}

LockedService::~LockedService() {
    shared_.changed.notify_all();
}

Service* LockedService::operator->() const {
    return &shared_.service;
}

// Every caller looks again after a wait, so a slice does: a wake-up lost under Wine then costs only a moment.
void LockedService::AwaitChange() {
    constexpr std::chrono::milliseconds kLookAgain{5};
    shared_.changed.wait_for(lock_, kLookAgain);
}

Handle LockedService::NewHandle() {
    return ++shared_.lastHandle;
}

}  // namespace sim
