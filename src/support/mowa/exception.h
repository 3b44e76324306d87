// The failures of the portable runtime (APR), and of what stands in for it on Windows.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace mowa {

class Exception : public std::exception {
public:
    Exception() : Exception("APR unknown exception") {}
    explicit Exception(uint32_t theStatus);

    const char* what() const noexcept override { return message_.c_str(); }
    uint32_t GetStatus() const { return status_; }

    /// Meaningful only for a status that carries a system error; the others wrap around.
    static uint32_t ToOsError(uint32_t theStatus);

protected:
    explicit Exception(std::string theMessage) : message_(std::move(theMessage)) {}

private:
    std::string message_;
    uint32_t status_ = 0;
};

class NotInitializedException : public Exception {
public:
    NotInitializedException() : Exception("APR exception: APR not initialized") {}
};

/// Turns a failing status into an exception.
inline void ThrowIfFailed(uint32_t theStatus) {
    if (theStatus != 0) throw Exception(theStatus);
}

}  // namespace mowa
