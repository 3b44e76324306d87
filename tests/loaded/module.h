// The built module in the hands of a host, which knows it only by its file and its function list.
#pragma once

#include <gmock/gmock.h>

#include "cryptoki/cryptoki.h"
#include "sim/control.h"
#include "tests/loaded/system.h"

namespace test {

// Long, so that a search for one cannot succeed by chance.
inline constexpr std::string_view kSoPin = "secret PIN of the security officer";
inline constexpr std::string_view kUserPin = "secret PIN of the user";
inline constexpr std::string_view kLabel = "A label that fills all 32 places";

/// The PIN or label as the C_* functions take it.
CK_UTF8CHAR* Pointer(std::string_view theText);

class Module {
public:
    /// Throws if it cannot be loaded.
    explicit Module(const std::filesystem::path& thePath = ULVAR_MODULE);
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module() { system::Unload(library_); }

    CK_FUNCTION_LIST* operator->() const { return functions_; }
    system::Library GetLibrary() const { return library_; }

    // These throw when a call fails.
    void Initialize(const char* theSettings = nullptr) const;
    CK_SESSION_HANDLE LogIn(CK_USER_TYPE theUser = CKU_USER) const;
    void Finalize() const;
    /// Gives the blank token both PINs, in an initialisation of its own.
    void PrepareToken() const;

private:
    system::Library library_;
    CK_FUNCTION_LIST* functions_ = nullptr;
};

/// A simulated token with both PINs, which keeps no copy of the APDUs, and a module that is not initialised.
class PreparedTokenTest : public testing::Test {
protected:
    PreparedTokenTest();
};

/// A copy of the module's file in a folder of its own, which the loader takes for another provider.
class ModuleCopy {
public:
    ModuleCopy();
    ModuleCopy(const ModuleCopy&) = delete;
    ModuleCopy& operator=(const ModuleCopy&) = delete;
    ~ModuleCopy();

    const std::filesystem::path& GetPath() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace test
