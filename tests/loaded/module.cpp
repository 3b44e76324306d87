// Loading the module, and the few stories that its tests share.
#include "tests/loaded/module.h"

#include <random>
#include <stdexcept>

namespace test {
namespace {

// Throwing ends the test at the first failed step, also from helpers that return a value. The
// result is printed in decimal, so CKR_PIN_INCORRECT (0xA0) reads as 160.
void Check(CK_RV theResult, const std::string& theFunction) {
    if (theResult != CKR_OK) throw std::runtime_error(theFunction + " returned " + std::to_string(theResult));
}

}  // namespace

// PKCS#11 takes non-const pointers even for input. The result need not be null-terminated and
// lives only as long as the viewed text, so callers pass the size separately.
CK_UTF8CHAR* Pointer(std::string_view theText) {
    return reinterpret_cast<CK_UTF8CHAR*>(const_cast<char*>(theText.data()));
}

Module::Module(const std::filesystem::path& thePath) : library_(system::Load(thePath)) {
    if (library_ == nullptr) throw std::runtime_error("cannot load " + thePath.string());
    const auto getList = reinterpret_cast<CK_C_GetFunctionList>(system::FindExport(library_, "C_GetFunctionList"));
    Check(getList(&functions_), "C_GetFunctionList");
}

void Module::Initialize(const char* theSettings) const {
    CK_C_INITIALIZE_ARGS args{nullptr, nullptr, nullptr, nullptr, CKF_OS_LOCKING_OK, const_cast<char*>(theSettings)};
    Check(functions_->C_Initialize(&args), "C_Initialize");
}

// The session stays open until C_Finalize. It is read-write because the security officer cannot
// log in beside a read-only one. A login covers all sessions of the host, so a second call without
// a Finalize between them throws.
CK_SESSION_HANDLE Module::LogIn(CK_USER_TYPE theUser) const {
    CK_SESSION_HANDLE session = CK_INVALID_HANDLE;
    Check(functions_->C_OpenSession(0, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session),
          "C_OpenSession");
    const std::string_view pin = theUser == CKU_SO ? kSoPin : kUserPin;
    Check(functions_->C_Login(session, theUser, Pointer(pin), pin.size()), "C_Login");
    return session;
}

void Module::Finalize() const {
    Check(functions_->C_Finalize(nullptr), "C_Finalize");
}

void Module::PrepareToken() const {
    Initialize();
    // Comes before any session is opened, since an open one makes C_InitToken fail. No length goes
    // with the label: the call reads 32 bytes, which kLabel must supply.
    Check(functions_->C_InitToken(0, Pointer(kSoPin), kSoPin.size(), Pointer(kLabel)), "C_InitToken");
    Check(functions_->C_InitPIN(LogIn(CKU_SO), Pointer(kUserPin), kUserPin.size()), "C_InitPIN");
    // Ends the officer's login, which would otherwise block a later login of the user.
    Finalize();
}

PreparedTokenTest::PreparedTokenTest() {
    sim::StartOver();
    sim::RecordApdus(false);
    Module().PrepareToken();
}

ModuleCopy::ModuleCopy() {
    const std::filesystem::path original = ULVAR_MODULE;
    const auto folder = original.parent_path() / ("copy-" + std::to_string(std::random_device()()));
    std::filesystem::create_directory(folder);
    path_ = folder / original.filename();
    std::filesystem::copy_file(original, path_);
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
ModuleCopy::~ModuleCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(path_.parent_path(), ignored);
}

}  // namespace test
