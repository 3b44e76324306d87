// The channel's PC/SC side: its context, the list of readers and the connection.
#include "device/ul_scard.h"

#include "pel2/pel/error_codes.h"
#include "pel2/pel/exception.h"

UlSCard::UlSCard(platform::CardHandle theCard, bool theIsOwner)
    : card_(std::make_unique<win::SCard>(theCard, theIsOwner, platform::kProtocolT1)) {}

uint32_t UlSCard::EstablishContext() {
    if (!ownContext_) pel::ThrowIfFailed(win::EstablishWidestContext(ownContext_));
    return 0;
}

void UlSCard::ReleaseContext() {
    ownContext_.reset();
}

const win::SCardContext& UlSCard::ChooseContext(const win::SCardContext* theContext) {
    if (theContext) return *theContext;
    EstablishContext();
    return *ownContext_;
}

uint32_t UlSCard::ListReaders(std::vector<std::string>& theReaders, const win::SCardContext* theContext) {
    const uint32_t code = win::ListReaders(ChooseContext(theContext), theReaders);
    if (code == 0 || theContext) return code;
    // A context dies with the service that gave it, and the service may have been started again since.
    ReleaseContext();
    return win::ListReaders(ChooseContext(nullptr), theReaders);
}

uint32_t UlSCard::GetReaderCount(uint32_t& theCount, const win::SCardContext* theContext) {
    std::vector<std::string> readers;
    if (const uint32_t code = ListReaders(readers, theContext)) return code;
    theCount = static_cast<uint32_t>(readers.size());
    return 0;
}

uint32_t UlSCard::GetReaderName(uint32_t theIndex, std::string& theName, const win::SCardContext* theContext) {
    std::vector<std::string> readers;
    if (const uint32_t code = ListReaders(readers, theContext)) return code;
    if (theIndex >= readers.size()) return pel::kScardNoSmartcard;
    theName = readers[theIndex];
    return 0;
}

uint32_t UlSCard::Connect(uint32_t theIndex, uint32_t theShareMode, const win::SCardContext* theContext) {
    std::string reader;
    if (const uint32_t code = GetReaderName(theIndex, reader, theContext)) return code;
    const auto connect = [&](uint32_t protocol) {
        return win::Connect(ChooseContext(theContext), card_, reader.c_str(), theShareMode, protocol);
    };
    const uint32_t code = connect(platform::kProtocolT1);
    return code == pel::kScardProtoMismatch ? connect(platform::kProtocolT0) : code;
}

uint32_t UlSCard::Reconnect(uint32_t theShareMode, const win::SCardContext* theContext) {
    if (!theContext) EstablishContext();
    // A reader that speaks only T=0 refuses to be reconnected in T=1, and so would every command after a reset.
    return win::Reconnect(*card_, theShareMode, platform::kProtocolT0 | platform::kProtocolT1);
}

uint32_t UlSCard::LearnProtocol() {
    return win::LearnProtocol(*card_);
}

uint32_t UlSCard::BeginTransaction() {
    return win::BeginTransaction(*card_);
}

uint32_t UlSCard::EndTransaction() {
    return win::EndTransaction(*card_);
}

uint32_t UlSCard::GetAttrib(uint32_t theId, uint8_t* theOutput, size_t& theLength) {
    size_t length = 0;
    if (const uint32_t code = win::GetAttrib(*card_, theId, {theOutput, theOutput ? theLength : 0}, length))
        return code;
    if (theOutput && length > theLength) return pel::kErrorGenFailure;
    theLength = length;
    return 0;
}

platform::CardHandle UlSCard::GetCardHandle() const {
    return card_->Get();
}
