// The exception by which every layer above the support library reports a PKCS#11 return value.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "cryptoki/cryptoki.h"

namespace ulpk {

/// The entry layer returns the code. The text is for whoever reads the source or sits in a debugger.
class Exception : public std::exception {
public:
    explicit Exception(CK_RV theCode, std::string theMessage = {}) : message_(std::move(theMessage)), code_(theCode) {}

    const char* what() const noexcept override { return message_.c_str(); }
    /// Never CKR_OK: an exception must not make a failed call look successful.
    CK_RV GetCode() const { return code_ == CKR_OK ? CKR_GENERAL_ERROR : code_; }

private:
    std::string message_;
    CK_RV code_;
};

/// A look-up of a slot or a session found nothing.
class ObjNotFoundException : public Exception {
public:
    explicit ObjNotFoundException(CK_RV theCode) : Exception(theCode) {}
};

class BufferTooSmallException : public Exception {
public:
    explicit BufferTooSmallException(CK_RV theCode) : Exception(theCode, "Buffer too small") {}
};

/// Refuses the call in progress unless the condition holds.
inline void Require(bool theCondition, CK_RV theCode, const char* theMessage = "") {
    if (!theCondition) throw Exception(theCode, theMessage);
}

/// Turns a failing return value into an exception.
inline void RequireOk(CK_RV theResult) {
    Require(theResult == CKR_OK, theResult);
}

}  // namespace ulpk
