// Two instances of the module over one token, as two processes would have them: the one that this program links, with
// a clock that the test moves, and the built one, loaded beside it.
#include "tests/host/fixture.h"
#include "tests/loaded/system.h"
#include "tests/module/device_commands.h"

namespace test {
namespace {

CK_UTF8CHAR_PTR Pointer(std::string_view thePin) {
    return reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(thePin.data()));
}

/// The built module, initialised, in a session of the security officer.
class LoadedModule {
public:
    LoadedModule() : library_(system::Load(ULVAR_MODULE)) {
        if (library_ == nullptr) throw std::runtime_error("cannot load the module");
        Must(reinterpret_cast<CK_C_GetFunctionList>(system::FindExport(library_, "C_GetFunctionList"))(&functions_));
        CK_C_INITIALIZE_ARGS args{};
        args.flags = CKF_OS_LOCKING_OK;
        Must(functions_->C_Initialize(&args));
        Must(functions_->C_OpenSession(0, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &officer_));
        Must(functions_->C_Login(officer_, CKU_SO, Pointer(kSoPin), static_cast<CK_ULONG>(kSoPin.size())));
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule() {
        functions_->C_Finalize(nullptr);
        system::Unload(library_);
    }

    CK_RV InitPin(std::string_view thePin) const {
        return functions_->C_InitPIN(officer_, Pointer(thePin), static_cast<CK_ULONG>(thePin.size()));
    }

private:
    system::Library library_;
    CK_FUNCTION_LIST* functions_ = nullptr;
    CK_SESSION_HANDLE officer_ = CK_INVALID_HANDLE;
};

using SecondInstance = TokenTest;

TEST_F(SecondInstance, HearsThatTheUserPinWasSetAlsoWhenTheFirstLoginAfterItFailed) {
    const Template data{{CKA_CLASS, CKO_DATA}};
    const CK_OBJECT_HANDLE secret = *session_.Create(data.With({{CKA_PRIVATE, true}}));
    ASSERT_EQ(*session_.Find(data), Handles{secret});
    {
        const LoadedModule other;
        // The token sets the new PIN, and erases the private objects, then has no device session for the login, until
        // the module asks again.
        command::Refuse(command::kOpenSession, sim::Status::kTooManySessions);
        EXPECT_EQ(other.InitPin("new user"), CKR_OK);
    }
    ExpireCaches();
    Must(session_.Login(CKU_USER, "new user"));
    EXPECT_EQ(*session_.Find(data), Handles()) << "the listing of the erased objects is stale";
}

}  // namespace
}  // namespace test
