// A failure known by its number: one of error_codes.h, or whatever else the system or the token answered.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "pel2/pel/error_codes.h"

namespace pel {

class Exception : public std::exception {
public:
    explicit Exception(uint32_t theCode) : code_(theCode), message_(FormatMessageText(theCode)) {}

    const char* what() const noexcept override;
    virtual const wchar_t* GetWideMessage() const { return wideMessage_.c_str(); }
    uint32_t GetCode() const { return code_; }

    /// The system's text for the code, or one that shows the number.
    static std::string FormatMessageText(uint32_t theCode);

protected:
    /// A subclass that sets this has it reported in place of the system's text.
    std::wstring wideMessage_;

private:
    uint32_t code_;
    mutable std::string message_;
};

/// Turns a failing code into an exception.
inline void ThrowIfFailed(uint32_t theCode) {
    if (theCode != kSuccess) throw Exception(theCode);
}

}  // namespace pel
