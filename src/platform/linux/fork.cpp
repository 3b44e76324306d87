// The process id, kept at hand. Asking the kernel on every call would cost more than many calls themselves.
#include "platform/process.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

constinit std::atomic<ProcessId> gProcess = 0;

ProcessId AskTheSystem() {
    return static_cast<ProcessId>(getpid());
}

// Runs in the child alone, before fork() returns there. It only notes the new id: it takes no lock and touches
// nothing of the parent's, which the child drops later, when it first initialises the module.
void NoteTheChild() {
    gProcess.store(AskTheSystem(), std::memory_order_relaxed);
}

[[gnu::constructor]] void WatchForForks() {
    gProcess.store(AskTheSystem(), std::memory_order_relaxed);
    pthread_atfork(nullptr, nullptr, NoteTheChild);
}

}  // namespace

ProcessId CurrentProcess() {
    const ProcessId known = gProcess.load(std::memory_order_relaxed);
    return known != 0 ? known : AskTheSystem();
}

}  // namespace platform
