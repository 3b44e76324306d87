// A child process of a test, and the two pipes over which the two talk in lines of text.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

/// Each side holds one. A side that waits longer than the timeout, or finds the other gone, throws.
class Channel {
public:
    /// Runs the child's part in a forked process, which exits with 0 when it returns true.
    explicit Channel(const std::function<bool(Channel&)>& theChild);
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    /// Hangs up, so that a child still waiting gives up, and waits for it.
    ~Channel();

    void Send(const std::vector<std::string>& theLines);
    std::vector<std::string> Receive();
    /// Whether Receive would return at once.
    bool HasMessage();

    /// In the parent: hangs up, waits for the child (ending it when it takes too long), and tells whether its part
    /// succeeded.
    bool AwaitChild();

private:
    void HangUp();
    bool Fill(int theTimeoutMs);
    std::string ReceiveLine();

    pid_t child_ = 0;
    int in_ = -1;
    int out_ = -1;
    std::string buffered_;
};

}  // namespace test
