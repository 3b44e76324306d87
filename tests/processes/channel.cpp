// Lines over pipes, each message ended by an empty line.
#include "tests/processes/channel.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace test {
namespace {

/// Far beyond what a round takes, so that only a deadlock or a lost peer reaches it.
constexpr int kTimeoutMs = 60'000;

/// Whether the child ends within the timeout. A child that deadlocks must fail the test, not hang it.
bool IsEndedInTime(pid_t theChild) {
    const auto handle = static_cast<int>(syscall(SYS_pidfd_open, theChild, 0));
    if (handle < 0) return true;  // an older kernel: waitpid will simply wait
    pollfd ended{.fd = handle, .events = POLLIN, .revents = 0};
    const bool isEnded = poll(&ended, 1, kTimeoutMs) == 1;
    close(handle);
    return isEnded;
}

std::array<int, 2> MakePipe() {
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    return ends;
}

}  // namespace

Channel::Channel(const std::function<bool(Channel&)>& theChild) {
    const std::array<int, 2> down = MakePipe();
    const std::array<int, 2> up = MakePipe();
    child_ = fork();
    if (child_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    const bool isChild = child_ == 0;
    in_ = isChild ? down[0] : up[0];
    out_ = isChild ? up[1] : down[1];
    close(isChild ? down[1] : up[1]);
    close(isChild ? up[0] : down[0]);
    if (!isChild) return;

    child_ = 0;
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a parent that crashes leaves no child behind
    bool isDone = false;
    try {
        isDone = theChild(*this);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "child: %s\n", error.what());
    }
    HangUp();
    // Not exit: the parent's handlers are not the child's to run. What the child has reported must be seen, though.
    std::fflush(nullptr);
    _exit(isDone ? EXIT_SUCCESS : EXIT_FAILURE);
}

Channel::~Channel() {
    if (child_ > 0) AwaitChild();
    HangUp();
}

void Channel::Send(const std::vector<std::string>& theLines) {
    std::string text;
    for (const std::string& line : theLines) text += line + '\n';
    text += '\n';
    for (size_t sent = 0; sent < text.size();) {
        const ssize_t count = write(out_, text.data() + sent, text.size() - sent);
        if (count <= 0) throw std::runtime_error("the other process has hung up");
        sent += static_cast<size_t>(count);
    }
}

std::vector<std::string> Channel::Receive() {
    std::vector<std::string> lines;
    for (std::string line = ReceiveLine(); !line.empty(); line = ReceiveLine()) lines.push_back(line);
    return lines;
}

bool Channel::HasMessage() {
    const auto isWhole = [&] { return buffered_.starts_with('\n') || buffered_.find("\n\n") != std::string::npos; };
    while (!isWhole()) {
        if (!Fill(0)) return false;
    }
    return true;
}

/// Reads what has arrived, waiting for it at most as long as given.
bool Channel::Fill(int theTimeoutMs) {
    pollfd ready{.fd = in_, .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, theTimeoutMs) != 1) return false;
    std::array<char, 4096> chunk{};
    const ssize_t count = read(in_, chunk.data(), chunk.size());
    if (count <= 0) throw std::runtime_error("the other process has hung up");
    buffered_.append(chunk.data(), static_cast<size_t>(count));
    return true;
}

std::string Channel::ReceiveLine() {
    while (buffered_.find('\n') == std::string::npos) {
        if (!Fill(kTimeoutMs)) throw std::runtime_error("the other process did not answer in time");
    }
    const size_t end = buffered_.find('\n');
    std::string line = buffered_.substr(0, end);
    buffered_.erase(0, end + 1);
    return line;
}

bool Channel::AwaitChild() {
    HangUp();
    const pid_t child = std::exchange(child_, 0);
    const bool isInTime = IsEndedInTime(child);
    if (!isInTime) kill(child, SIGKILL);
    int status = 0;
    const bool isReaped = waitpid(child, &status, 0) > 0;
    return isInTime && isReaped && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
}

void Channel::HangUp() {
    for (int* end : {&in_, &out_}) {
        if (*end >= 0) close(std::exchange(*end, -1));
    }
}

}  // namespace test
