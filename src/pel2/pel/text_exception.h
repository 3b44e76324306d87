// The failures that carry only a text. They belong to qor, and sit this low because the checked conversions do.
#pragma once

#include <stdexcept>
#include <string>

namespace qor {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& theMessage) : std::runtime_error(theMessage) {}
};

class FileException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace qor
