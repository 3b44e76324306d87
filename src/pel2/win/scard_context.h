// A context of the smart-card service, the one that the process keeps, and the list of readers.
// Functions answer the service's own code and write their outputs on success only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pel2/win/handle.h"
#include "platform/smart_card.h"

namespace win {

class SCardContext : public Handle<platform::CardContextHandle> {
public:
    using Handle::Handle;
    ~SCardContext() override;
};

uint32_t EstablishContext(std::unique_ptr<SCardContext>& theHolder, uint32_t theScope);
/// At system scope, or at user scope where the system's is refused.
uint32_t EstablishWidestContext(std::unique_ptr<SCardContext>& theHolder);

// The process-wide context. All three are safe from any thread.

/// Answers pel::kNteFail when it exists already.
uint32_t EstablishGlobalContext(uint32_t theScope);
/// Establishes it unless it exists; throws pel::Exception.
void EnsureGlobalContext();
void ReleaseGlobalContext();
/// Forgets it unreleased, for a child of fork() that holds a copy of its parent's, before it can have been used.
void AbandonGlobalContext();

/// Null groups mean all readers. With a prefix, a name is kept when the shorter of the two begins the other.
uint32_t ListReaders(const SCardContext& theContext, std::vector<std::string>& theReaders,
                     const char* theGroups = nullptr, const char* thePrefix = nullptr);

}  // namespace win
