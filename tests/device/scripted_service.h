// A smart-card service that answers from a script and notes what it is asked. It takes the platform's place at link
// time, so these tests see the very bytes that would go to a reader.
#pragma once

#include <gmock/gmock.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device/ulmira_token.h"

using Bytes = std::vector<uint8_t>;

Bytes FromHex(std::string theText);
std::string Repeat(const std::string& theText, size_t theCount);

/// The readers are "first" and "second".
struct Script {
    /// The next results of each call, by its name; success once they are used up.
    std::map<std::string, std::deque<uint32_t>> results;
    /// The next answers in hexadecimal; plain success once they are used up.
    std::deque<std::string> answers;
    /// Reported in place of an answer's true length.
    std::optional<uint32_t> claimedLength;
    /// What the service says that a connection speaks, after a reconnection too: T=1 unless a test says otherwise.
    uint32_t protocol = 2;

    /// Each call's name and the arguments that matter.
    std::vector<std::string> calls;
    std::vector<Bytes> apdus;
    /// The channel's own buffers, as the last exchange showed them.
    pel::ByteView commandBuffer;
    pel::ByteView responseBuffer;
};

/// A fresh script and a device object that is not yet connected.
class ScriptedTest : public testing::Test {
public:
    ScriptedTest();

    Script script;
    UlmiraToken token;
};
