// Defines every function of platform/smart_card.h, so the linker leaves the real ones out.
#include "tests/device/scripted_service.h"

#include <algorithm>

#include "platform/smart_card.h"

namespace {

Script* gScript = nullptr;

template <typename T>
T TakeNext(std::deque<T>& theQueue, const T& theDefault) {
    if (theQueue.empty()) return theDefault;
    T next = theQueue.front();
    theQueue.pop_front();
    return next;
}

uint32_t Call(const std::string& theName, const std::string& theArguments = "") {
    gScript->calls.push_back(theArguments.empty() ? theName : theName + " " + theArguments);
    return TakeNext(gScript->results[theName], 0U);
}

const char* ProtocolName(uint32_t theProtocol) {
    return std::array{"none", "T0", "T1", "T0|T1"}.at(theProtocol);
}

}  // namespace

Bytes FromHex(std::string theText) {
    std::erase(theText, ' ');
    Bytes bytes;
    for (size_t i = 0; i < theText.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(theText.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string Repeat(const std::string& theText, size_t theCount) {
    std::string text;
    for (size_t i = 0; i < theCount; ++i) text += theText;
    return text;
}

ScriptedTest::ScriptedTest() {
    gScript = &script;
}

namespace platform {

uint32_t EstablishCardContext(uint32_t theScope, CardContextHandle& theContext) {
    theContext = 1;
    return Call("establish", std::to_string(theScope));
}

uint32_t ReleaseCardContext(CardContextHandle /*theContext*/) {
    return Call("release");
}

uint32_t ListCardReaders(CardContextHandle /*theContext*/, const char* /*theGroups*/, char* theNames,
                         uint32_t& theSize) {
    constexpr auto kReaders = std::to_array("first\0second\0");
    theSize = kReaders.size();
    if (!theNames) return Call("list");
    std::ranges::copy(kReaders, theNames);
    return 0;
}

uint32_t ConnectCard(CardContextHandle /*theContext*/, const char* theReader, uint32_t /*theShareMode*/,
                     uint32_t theProtocols, CardHandle& theCard, uint32_t& theActiveProtocol) {
    theCard = 1;
    theActiveProtocol = theProtocols;
    return Call("connect", std::string(theReader) + " " + ProtocolName(theProtocols));
}

uint32_t ReconnectCard(CardHandle /*theCard*/, uint32_t /*theShareMode*/, uint32_t theProtocols,
                       uint32_t& theActiveProtocol) {
    theActiveProtocol = gScript->protocol;
    return Call("reconnect", ProtocolName(theProtocols));
}

uint32_t DisconnectCard(CardHandle /*theCard*/) {
    return Call("disconnect");
}

uint32_t GetCardProtocol(CardHandle /*theCard*/, uint32_t& theProtocol) {
    theProtocol = gScript->protocol;
    return Call("status");
}

uint32_t BeginCardTransaction(CardHandle /*theCard*/) {
    return Call("begin");
}

uint32_t EndCardTransaction(CardHandle /*theCard*/) {
    return Call("end");
}

uint32_t GetCardAttribute(CardHandle /*theCard*/, uint32_t /*theAttribute*/, uint8_t* /*theValue*/, uint32_t& theSize) {
    theSize = gScript->claimedLength.value_or(0);
    return Call("attribute");
}

// The information is opaque to its users, so here it is just the protocol's name.
const ProtocolPci* GetProtocolPci(uint32_t theProtocol) {
    return reinterpret_cast<const ProtocolPci*>(ProtocolName(theProtocol));
}

uint32_t TransmitToCard(CardHandle /*theCard*/, const ProtocolPci* thePci, const uint8_t* theCommand,
                        uint32_t theCommandSize, uint8_t* theResponse, uint32_t& theResponseSize) {
    gScript->commandBuffer = {theCommand, theCommandSize};
    gScript->responseBuffer = {theResponse, theResponseSize};
    gScript->apdus.emplace_back(theCommand, theCommand + theCommandSize);

    // Written even when the call fails, as by a transfer that breaks off.
    const Bytes answer = FromHex(TakeNext<std::string>(gScript->answers, "01 00 90 00"));
    std::ranges::copy(answer, theResponse);
    theResponseSize = gScript->claimedLength.value_or(answer.size());
    return Call("transmit", reinterpret_cast<const char*>(thePci));
}

}  // namespace platform
