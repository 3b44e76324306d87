// What the built module shows to the loader, and where it looks for its settings.
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/loaded/module.h"

namespace test {
namespace {

/// In the order of the function list of PKCS#11 2.30.
constexpr const char* kFunctions =
    "C_Initialize C_Finalize C_GetInfo C_GetFunctionList C_GetSlotList C_GetSlotInfo C_GetTokenInfo "
    "C_GetMechanismList C_GetMechanismInfo C_InitToken C_InitPIN C_SetPIN C_OpenSession C_CloseSession "
    "C_CloseAllSessions C_GetSessionInfo C_GetOperationState C_SetOperationState C_Login C_Logout C_CreateObject "
    "C_CopyObject C_DestroyObject C_GetObjectSize C_GetAttributeValue C_SetAttributeValue C_FindObjectsInit "
    "C_FindObjects C_FindObjectsFinal C_EncryptInit C_Encrypt C_EncryptUpdate C_EncryptFinal C_DecryptInit C_Decrypt "
    "C_DecryptUpdate C_DecryptFinal C_DigestInit C_Digest C_DigestUpdate C_DigestKey C_DigestFinal C_SignInit C_Sign "
    "C_SignUpdate C_SignFinal C_SignRecoverInit C_SignRecover C_VerifyInit C_Verify C_VerifyUpdate C_VerifyFinal "
    "C_VerifyRecoverInit C_VerifyRecover C_DigestEncryptUpdate C_DecryptDigestUpdate C_SignEncryptUpdate "
    "C_DecryptVerifyUpdate C_GenerateKey C_GenerateKeyPair C_WrapKey C_UnwrapKey C_DeriveKey C_SeedRandom "
    "C_GenerateRandom C_GetFunctionStatus C_CancelFunction C_WaitForSlotEvent ";

// Windows hosts pack the structures to one byte and have a CK_ULONG of 32 bits.
#ifdef _WIN32
static_assert(sizeof(CK_ATTRIBUTE) == 16 && sizeof(CK_FUNCTION_LIST) == 546 && sizeof(CK_SESSION_INFO) == 16);
// The list opens with a two-byte version, and one-byte packing leaves no gap after it: 2 + 68
// pointers of 8 bytes = 546.
constexpr size_t kFirstFunctionOffset = 2;
const std::set<std::string> kOtherExports = {"C_SetLibraryAttributes", "DllMain"};
#else
static_assert(sizeof(CK_ATTRIBUTE) == 24 && sizeof(CK_FUNCTION_LIST) == 552 && sizeof(CK_SESSION_INFO) == 32);
// Natural alignment pads the two-byte version up to the first pointer: 8 + 68 * 8 = 552.
constexpr size_t kFirstFunctionOffset = 8;
const std::set<std::string> kOtherExports = {"C_SetLibraryAttributes"};
#endif

std::vector<std::string> FunctionNames() {
    std::istringstream names(kFunctions);
    return {std::istream_iterator<std::string>(names), {}};
}

TEST(Exports, AreTheEntryPointsAndNothingElse) {
    std::set<std::string> expected = kOtherExports;
    for (const std::string& name : FunctionNames()) expected.insert(name);
    // ContainerEq reports missing and surplus names alike. The temporary Module lives until the
    // end of the full expression, so the library is still loaded while its exports are listed.
    EXPECT_THAT(system::ListExports(Module().GetLibrary()), testing::ContainerEq(expected));
}

// The copy has a path of its own, so the loader maps a second library with the same symbol names
// instead of handing out the first again. Each entry of the list must then lead into the library
// that supplied the list.
TEST(Exports, TheFunctionListIsTheModulesOwnBesideAnotherProvider) {
    const ModuleCopy copy;
    const Module other(copy.GetPath());
    const Module module;
    ASSERT_NE(module.GetLibrary(), other.GetLibrary());

    const auto* list = reinterpret_cast<const uint8_t*>(module.operator->());
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);
    const uint8_t* entry = list + kFirstFunctionOffset;
    for (const std::string& name : FunctionNames()) {
        void* function = nullptr;
        // Copied, not dereferenced, because packed pointers are unaligned. The walk needs
        // kFunctions in list order: C_GetInfo, the third name, is read at 2 + 16 = 18 when packed
        // and at 8 + 16 = 24 otherwise.
        std::memcpy(&function, entry, sizeof function);
        entry += sizeof function;
        EXPECT_EQ(function, system::FindExport(module.GetLibrary(), name.c_str())) << name;
    }

    CK_INFO info;
    module.Initialize();
    EXPECT_EQ(other->C_GetInfo(&info), CKR_CRYPTOKI_NOT_INITIALIZED);
    module.Finalize();
}

// The settings file goes into the copy's own folder, so it cannot affect tests that load the built
// module, and it disappears with the copy. The copy is declared before the module, so the library
// is released before its folder is removed.
TEST(SettingsFile, LiesBesideTheModuleAndYieldsToTheTextOfTheHost) {
    sim::StartOver();
    const ModuleCopy copy;
    const Module module(copy.GetPath());
    module.PrepareToken();
    // A template with an empty boolean, as NSS sends it: the setting lets it pass for false.
    const auto createWithEmptyBoolean = [&](const char* settings) {
        CK_OBJECT_CLASS data = CKO_DATA;
        CK_ATTRIBUTE attributes[] = {{CKA_CLASS, &data, sizeof data}, {CKA_TOKEN, &data, 0}};
        CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
        // Every call runs a full cycle, so the settings are taken afresh each time. Where the
        // empty CKA_TOKEN passes for false, the result is a session object, which Finalize
        // discards.
        module.Initialize(settings);
        const CK_RV result = module->C_CreateObject(module.LogIn(), attributes, 2, &object);
        module.Finalize();
        return result;
    };
    const auto file = copy.GetPath().parent_path() / "ulvarorbtoken.cfg";

    EXPECT_EQ(createWithEmptyBoolean(nullptr), CKR_ATTRIBUTE_VALUE_INVALID);
    std::ofstream(file) << "MozillaNSSCompatibility=true\n";
    EXPECT_EQ(createWithEmptyBoolean(nullptr), CKR_OK);
    EXPECT_EQ(createWithEmptyBoolean(""), CKR_OK);
    // The host's text replaces the file as a whole: it does not mention MozillaNSSCompatibility,
    // yet the file's value no longer counts.
    EXPECT_EQ(createWithEmptyBoolean("HsmMode=0"), CKR_ATTRIBUTE_VALUE_INVALID);
    std::ofstream(file, std::ios::app) << "a malformed line\n";
    EXPECT_EQ(createWithEmptyBoolean(nullptr), CKR_ATTRIBUTE_VALUE_INVALID);
    // A value outside its setting's list voids the file as a malformed line does.
    for (const char* const value : {"MozillaNSSCompatibility=True\n", "MozillaNSSCompatibility=true\nHsmMode=on\n"}) {
        // Opening without app truncates the file, so each value stands alone, and the temporary
        // stream closes before the module reads it.
        std::ofstream(file) << value;
        EXPECT_EQ(createWithEmptyBoolean(nullptr), CKR_ATTRIBUTE_VALUE_INVALID) << value;
    }
}

}  // namespace
}  // namespace test
