// Loading a module, and setting its token up.
#include "bench/module.h"

#include <dlfcn.h>

#include <sstream>
#include <stdexcept>

#include "tests/host/template.h"

namespace bench {

// Loads a PKCS#11 library, fetches its function list, initialises it and readies the token in each
// slot. Check turns any result but CKR_OK into an exception that names the calling line. The
// constructor has to keep its order, as each step uses what the one before obtained.
void Check(CK_RV theResult, std::source_location thePlace) {
    if (theResult == CKR_OK) return;
    std::ostringstream text;
    text << thePlace.file_name() << ':' << thePlace.line() << ": the call returned 0x" << std::hex << theResult;
    throw std::runtime_error(text.str());
}

// RTLD_LOCAL keeps the equal C_ names of two loaded modules apart, and RTLD_NOW leaves no symbol
// to be resolved during a timed call.
Module::Module(const char* thePath) : library_(dlopen(thePath, RTLD_NOW | RTLD_LOCAL), dlclose) {
    void* entry = library_ ? dlsym(library_.get(), "C_GetFunctionList") : nullptr;
    if (entry == nullptr) throw std::runtime_error(dlerror());
    Check(reinterpret_cast<CK_C_GetFunctionList>(entry)(&functions_));
    CK_C_INITIALIZE_ARGS args{};
    args.flags = CKF_OS_LOCKING_OK;
    Check(functions_->C_Initialize(&args));
    CK_ULONG count = 0;
    // Without a buffer the call only tells the count, which sizes the list for the second call.
    Check(functions_->C_GetSlotList(CK_TRUE, nullptr, &count));
    slots_.resize(count);
    Check(functions_->C_GetSlotList(CK_TRUE, slots_.data(), &count));
    for (size_t slot = 0; slot < slots_.size(); ++slot) PrepareToken(slot);
}

Module::~Module() {
    // The library is unloaded after this body, when the members are destroyed, so the function
    // list is still valid here.
    functions_->C_Finalize(nullptr);
}

CK_SESSION_HANDLE Module::OpenSession(size_t theSlot) const {
    CK_SESSION_HANDLE session = CK_INVALID_HANDLE;
    Check(
        functions_->C_OpenSession(slots_.at(theSlot), CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session));
    return session;
}

void Module::PrepareToken(size_t theSlot) {
    test::Bytes pin = test::ToBytes("benchmark");
    // PKCS#11 wants the label padded with blanks and without a terminating zero.
    test::Bytes label(sizeof(CK_TOKEN_INFO::label), ' ');
    Check(functions_->C_InitToken(slots_.at(theSlot), pin.data(), pin.size(), label.data()));
    // This session stays open, since the login ends with the last one.
    const CK_SESSION_HANDLE session = OpenSession(theSlot);
    Check(functions_->C_Login(session, CKU_SO, pin.data(), pin.size()));
    // Setting the user's PIN needs the security officer's login, which must end before the user
    // can log in.
    Check(functions_->C_InitPIN(session, pin.data(), pin.size()));
    Check(functions_->C_Logout(session));
    Check(functions_->C_Login(session, CKU_USER, pin.data(), pin.size()));
}

}  // namespace bench
