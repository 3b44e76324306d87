// Contexts and the list of readers.
#include "pel2/win/scard_context.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "pel2/pel/buffer_dynamic.h"
#include "pel2/pel/exception.h"
#include "platform/fork.h"

namespace win {
namespace {

// A plain pointer, because a destructor that ran at exit would call into a service library that may be gone.
constinit SCardContext* gContext = nullptr;
constinit platform::StaticMutex gContextLock;
const platform::HeldAcrossForks gContextLockAcrossForks(gContextLock, platform::ForkOrder::kInner);

bool MatchesPrefix(std::string_view theName, const char* thePrefix) {
    return thePrefix == nullptr || theName.starts_with(thePrefix) || std::string_view(thePrefix).starts_with(theName);
}

}  // namespace

SCardContext::~SCardContext() {
    if (IsOwner()) platform::ReleaseCardContext(Detach());
}

uint32_t EstablishContext(std::unique_ptr<SCardContext>& theHolder, uint32_t theScope) {
    platform::CardContextHandle handle = 0;
    if (const uint32_t code = platform::EstablishCardContext(theScope, handle)) return code;

    SCardContext established(handle, true);  // Releases the handle should the allocation throw.
    theHolder = std::make_unique<SCardContext>(handle, true);
    established.Detach();
    return pel::kSuccess;
}

uint32_t EstablishWidestContext(std::unique_ptr<SCardContext>& theHolder) {
    const uint32_t code = EstablishContext(theHolder, platform::kScopeSystem);
    const bool refused = code == pel::kScardNoService || code == pel::kScardNoAccess || code == pel::kErrorAccessDenied;
    return refused ? EstablishContext(theHolder, platform::kScopeUser) : code;
}

uint32_t EstablishGlobalContext(uint32_t theScope) {
    const std::lock_guard lock(gContextLock);
    if (gContext != nullptr) return pel::kNteFail;
    std::unique_ptr<SCardContext> context;
    const uint32_t code = EstablishContext(context, theScope);
    gContext = context.release();
    return code;
}

void EnsureGlobalContext() {
    const std::lock_guard lock(gContextLock);
    if (gContext != nullptr) return;
    std::unique_ptr<SCardContext> context;
    pel::ThrowIfFailed(EstablishWidestContext(context));
    gContext = context.release();
}

void ReleaseGlobalContext() {
    const std::lock_guard lock(gContextLock);
    delete std::exchange(gContext, nullptr);
}

// Without the lock: nothing of the child can be using the context yet.
void AbandonGlobalContext() {
    gContext = nullptr;
}

uint32_t ListReaders(const SCardContext& theContext, std::vector<std::string>& theReaders, const char* theGroups,
                     const char* thePrefix) {
    theReaders.clear();
    uint32_t size = 0;
    if (const uint32_t code = platform::ListCardReaders(theContext.Get(), theGroups, nullptr, size)) return code;
    if (size == 0) return pel::kSuccess;

    pel::BufferDynamic buffer;
    if (const uint32_t code = buffer.Alloc(size)) return code;
    auto* text = reinterpret_cast<char*>(buffer.data());
    if (const uint32_t code = platform::ListCardReaders(theContext.Get(), theGroups, text, size)) return code;

    // Each name ends with a zero, and an empty name ends the list.
    std::string_view names(text, std::min<size_t>(size, buffer.size()));
    while (!names.empty() && names.front() != '\0') {
        const std::string_view name = names.substr(0, names.find('\0'));
        if (MatchesPrefix(name, thePrefix)) theReaders.emplace_back(name);
        names.remove_prefix(std::min(name.size() + 1, names.size()));
    }
    return pel::kSuccess;
}

}  // namespace win
