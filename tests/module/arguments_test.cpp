// What each function says to its arguments, and in which order it looks at them, the library and the session.
#include "tests/host/fixture.h"

namespace test {
namespace {

/// When a call is refused.
enum Stage : uint8_t {
    kAtOnce,        ///< Even before C_Initialize.
    kInitialised,   ///< Once the library is initialised.
    kSessionFound,  ///< Once its session has been found, too.
};

struct Refusal {
    const char* text;
    CK_RV (*call)(CK_SESSION_HANDLE);
    Stage stage;
    CK_RV expected;
};

// Good arguments, with names short enough for a table.
CK_BYTE b[2048];
CK_ULONG n;
CK_MECHANISM m{CKM_SHA_1, nullptr, 0};
CK_ATTRIBUTE t[] = {{CKA_LABEL, b, 1}, {CKA_LABEL, b, 1}};
CK_ATTRIBUTE huge{CKA_LABEL, b, 0x10001};
CK_SLOT_INFO slotInfo;
CK_TOKEN_INFO tokenInfo;
CK_MECHANISM_INFO mechanismInfo;
constexpr CK_ULONG kUnknown = 9999;
constexpr std::nullptr_t no = nullptr;

#define REFUSAL(call, stage, rv)                                                    \
    Refusal {                                                                       \
#call, []([[maybe_unused]] CK_SESSION_HANDLE s) { return call; }, stage, rv \
    }
#define BAD(call) REFUSAL(call, kAtOnce, CKR_ARGUMENTS_BAD)
#define INIT(function)                                                                     \
    BAD(function(s, no, 0)), REFUSAL(function(s, &m, 0), kAtOnce, CKR_KEY_HANDLE_INVALID), \
        REFUSAL(function(s, &m, kUnknown), kSessionFound, CKR_KEY_HANDLE_INVALID)
#define TRANSFORM(function, ofEmptyInput)                                                     \
    BAD(function(s, no, 0, b, &n)), REFUSAL(function(s, b, 0, b, no), kAtOnce, ofEmptyInput), \
        BAD(function(s, b, 8, b, no))

const Refusal kRefusals[] = {
    REFUSAL(C_GetFunctionStatus(s), kAtOnce, CKR_FUNCTION_NOT_SUPPORTED),
    REFUSAL(C_CancelFunction(s), kAtOnce, CKR_FUNCTION_NOT_SUPPORTED),
    REFUSAL(C_DigestKey(s, 1), kAtOnce, CKR_FUNCTION_NOT_SUPPORTED),
    REFUSAL(C_WaitForSlotEvent(CKF_DONT_BLOCK, &n, no), kInitialised, CKR_FUNCTION_NOT_SUPPORTED),
    BAD(C_WaitForSlotEvent(0, no, no)),
    BAD(C_GetFunctionList(no)),
    BAD(C_GetInfo(no)),
    BAD(C_SetLibraryAttributes(no, 0)),
    REFUSAL(C_SetLibraryAttributes(t, 0), kAtOnce, CKR_TEMPLATE_INCOMPLETE),
    REFUSAL(C_SetLibraryAttributes(t, 2), kAtOnce, CKR_TEMPLATE_INCONSISTENT),

    BAD(C_GetSlotList(CK_FALSE, &n, no)),
    BAD(C_GetSlotInfo(0, no)),
    BAD(C_GetTokenInfo(0, no)),
    BAD(C_GetMechanismList(0, &n, no)),
    BAD(C_GetMechanismInfo(0, CKM_SHA_1, no)),
    BAD(C_InitToken(0, no, 8, b)),
    BAD(C_InitToken(0, b, 8, no)),
    BAD(C_OpenSession(0, 0, no, no, no)),
    REFUSAL(C_OpenSession(0, CKF_RW_SESSION, no, no, &n), kAtOnce, CKR_SESSION_PARALLEL_NOT_SUPPORTED),
    REFUSAL(C_GetSlotInfo(1, &slotInfo), kInitialised, CKR_SLOT_ID_INVALID),
    REFUSAL(C_GetTokenInfo(1, &tokenInfo), kInitialised, CKR_SLOT_ID_INVALID),
    REFUSAL(C_GetMechanismList(1, no, &n), kInitialised, CKR_SLOT_ID_INVALID),
    REFUSAL(C_GetMechanismInfo(1, CKM_SHA_1, &mechanismInfo), kInitialised, CKR_SLOT_ID_INVALID),
    REFUSAL(C_GetMechanismInfo(0, kUnknown, &mechanismInfo), kInitialised, CKR_MECHANISM_INVALID),
    REFUSAL(C_InitToken(1, b, 8, b), kInitialised, CKR_SLOT_ID_INVALID),
    REFUSAL(C_InitToken(0, b, 1025, b), kInitialised, CKR_SESSION_EXISTS),
    REFUSAL(C_OpenSession(1, CKF_SERIAL_SESSION, no, no, &n), kInitialised, CKR_SLOT_ID_INVALID),
    REFUSAL(C_CloseAllSessions(1), kInitialised, CKR_SLOT_ID_INVALID),
    REFUSAL(C_CloseSession(0), kInitialised, CKR_SESSION_HANDLE_INVALID),

    BAD(C_GetSessionInfo(s, no)),
    BAD(C_Login(s, CKU_USER, no, 8)),
    REFUSAL(C_Login(s, CKU_CONTEXT_SPECIFIC, b, 1025), kSessionFound, CKR_OPERATION_NOT_INITIALIZED),
    REFUSAL(C_Login(s, CKU_USER, b, 1025), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_Login(s, CKU_USER, b, 1024), kSessionFound, CKR_PIN_INCORRECT),
    REFUSAL(C_Login(s, CKU_USER, b, 81), kSessionFound, CKR_PIN_INCORRECT),
    REFUSAL(C_Login(s, kUnknown, b, 5), kSessionFound, CKR_PIN_INCORRECT),
    REFUSAL(C_Login(s, kUnknown, b, 6), kSessionFound, CKR_USER_TYPE_INVALID),
    BAD(C_InitPIN(s, no, 8)),
    BAD(C_InitPIN(s, b, 0)),
    REFUSAL(C_InitPIN(s, b, 1025), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_InitPIN(s, b, 5), kSessionFound, CKR_PIN_LEN_RANGE),
    BAD(C_SetPIN(s, no, 8, b, 8)),
    BAD(C_SetPIN(s, b, 0, b, 8)),
    BAD(C_SetPIN(s, b, 8, no, 8)),
    BAD(C_SetPIN(s, b, 8, b, 0)),
    REFUSAL(C_SetPIN(s, b, 5, b, 1025), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_SetPIN(s, b, 5, b, 8), kSessionFound, CKR_PIN_LEN_RANGE),
    REFUSAL(C_SetPIN(s, b, 8, b, 81), kSessionFound, CKR_PIN_LEN_RANGE),
    BAD(C_GetOperationState(s, b, no)),
    REFUSAL(C_GetOperationState(s, no, &n), kSessionFound, CKR_OPERATION_NOT_INITIALIZED),
    BAD(C_SetOperationState(s, no, 8, 0, 0)),
    BAD(C_SetOperationState(s, b, 0, 0, 0)),
    REFUSAL(C_SetOperationState(s, b, 8, kUnknown, kUnknown), kSessionFound, CKR_STATE_UNSAVEABLE),
    BAD(C_SeedRandom(s, no, 8)),
    BAD(C_SeedRandom(s, b, 0)),
    REFUSAL(C_SeedRandom(s, b, 1025), kSessionFound, CKR_ARGUMENTS_BAD),
    BAD(C_GenerateRandom(s, no, 8)),
    BAD(C_GenerateRandom(s, b, 0)),

    REFUSAL(C_GetObjectSize(s, 0, no), kAtOnce, CKR_OBJECT_HANDLE_INVALID),
    BAD(C_GetObjectSize(s, 1, no)),
    BAD(C_GetAttributeValue(s, 0, no, 1)),
    BAD(C_GetAttributeValue(s, 0, t, 0)),
    REFUSAL(C_GetAttributeValue(s, 0, t, 1), kAtOnce, CKR_OBJECT_HANDLE_INVALID),
    BAD(C_FindObjectsInit(s, no, 1)),
    REFUSAL(C_FindObjectsInit(s, t, 2), kSessionFound, CKR_TEMPLATE_INCONSISTENT),
    BAD(C_FindObjects(s, no, 1, &n)),
    BAD(C_FindObjects(s, &n, 0, &n)),
    BAD(C_FindObjects(s, &n, 1, no)),
    REFUSAL(C_FindObjects(s, &n, 1, &n), kSessionFound, CKR_OPERATION_NOT_INITIALIZED),
    REFUSAL(C_FindObjectsFinal(s), kSessionFound, CKR_OPERATION_NOT_INITIALIZED),
    BAD(C_WrapKey(s, no, 1, 0, b, &n)),
    REFUSAL(C_WrapKey(s, &m, 1, 0, b, no), kAtOnce, CKR_KEY_HANDLE_INVALID),
    BAD(C_WrapKey(s, &m, 1, 1, b, no)),
    REFUSAL(C_WrapKey(s, &m, kUnknown, 1, b, &n), kSessionFound, CKR_KEY_HANDLE_INVALID),

    // The calls that change objects find their session first, to open a transaction on its token.
    REFUSAL(C_CreateObject(s, no, 1, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_CreateObject(s, t, 0, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_CreateObject(s, t, 1, no), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_CreateObject(s, &huge, 1, &n), kSessionFound, CKR_DEVICE_MEMORY),
    REFUSAL(C_CopyObject(s, 0, no, 0, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_CopyObject(s, 0, t, 1, no), kSessionFound, CKR_OBJECT_HANDLE_INVALID),
    REFUSAL(C_CopyObject(s, 1, t, 1, no), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_DestroyObject(s, 0), kSessionFound, CKR_OBJECT_HANDLE_INVALID),
    REFUSAL(C_SetAttributeValue(s, 0, no, 1), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_SetAttributeValue(s, 0, t, 0), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_SetAttributeValue(s, 0, t, 1), kSessionFound, CKR_OBJECT_HANDLE_INVALID),
    REFUSAL(C_GenerateKey(s, no, t, 1, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_GenerateKey(s, &m, no, 0, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_GenerateKey(s, &m, t, 1, no), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_GenerateKeyPair(s, no, t, 1, t, 1, &n, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_GenerateKeyPair(s, &m, no, 0, t, 1, &n, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_GenerateKeyPair(s, &m, t, 1, no, 0, &n, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_GenerateKeyPair(s, &m, t, 1, t, 1, no, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_GenerateKeyPair(s, &m, t, 1, t, 1, &n, no), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_DeriveKey(s, no, 0, t, 1, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_DeriveKey(s, &m, 0, no, 1, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_DeriveKey(s, &m, 0, no, 0, &n), kSessionFound, CKR_KEY_HANDLE_INVALID),
    REFUSAL(C_UnwrapKey(s, no, 1, b, 8, t, 1, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_UnwrapKey(s, &m, 1, no, 8, t, 1, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_UnwrapKey(s, &m, 1, b, 0, t, 1, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_UnwrapKey(s, &m, 1, b, 8, no, 0, &n), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_UnwrapKey(s, &m, 1, b, 8, t, 1, no), kSessionFound, CKR_ARGUMENTS_BAD),
    REFUSAL(C_UnwrapKey(s, &m, 0, b, 8, t, 1, &n), kSessionFound, CKR_KEY_HANDLE_INVALID),

    INIT(C_EncryptInit),
    INIT(C_DecryptInit),
    INIT(C_SignInit),
    INIT(C_VerifyInit),
    INIT(C_SignRecoverInit),
    INIT(C_VerifyRecoverInit),
    TRANSFORM(C_Encrypt, CKR_DATA_LEN_RANGE),
    TRANSFORM(C_EncryptUpdate, CKR_DATA_LEN_RANGE),
    TRANSFORM(C_SignRecover, CKR_DATA_LEN_RANGE),
    TRANSFORM(C_DigestEncryptUpdate, CKR_DATA_LEN_RANGE),
    TRANSFORM(C_SignEncryptUpdate, CKR_DATA_LEN_RANGE),
    TRANSFORM(C_Decrypt, CKR_ENCRYPTED_DATA_LEN_RANGE),
    TRANSFORM(C_DecryptUpdate, CKR_ENCRYPTED_DATA_LEN_RANGE),
    TRANSFORM(C_DecryptDigestUpdate, CKR_ENCRYPTED_DATA_LEN_RANGE),
    TRANSFORM(C_DecryptVerifyUpdate, CKR_ENCRYPTED_DATA_LEN_RANGE),
    BAD(C_EncryptFinal(s, b, no)),
    BAD(C_DecryptFinal(s, b, no)),
    BAD(C_Sign(s, no, 0, b, &n)),
    BAD(C_Sign(s, b, 8, b, no)),
    REFUSAL(C_Sign(s, b, 0, b, &n), kSessionFound, CKR_OPERATION_NOT_INITIALIZED),
    BAD(C_SignUpdate(s, no, 0)),
    BAD(C_SignFinal(s, b, no)),
    BAD(C_Verify(s, no, 0, b, 8)),
    BAD(C_Verify(s, b, 8, no, 8)),
    BAD(C_Verify(s, b, 8, b, 0)),
    BAD(C_VerifyUpdate(s, no, 0)),
    BAD(C_VerifyFinal(s, no, 8)),
    BAD(C_VerifyFinal(s, b, 0)),
    BAD(C_VerifyRecover(s, no, 8, b, no)),
    BAD(C_VerifyRecover(s, b, 0, b, no)),
    REFUSAL(C_VerifyRecover(s, b, 8, b, no), kAtOnce, CKR_DATA_LEN_RANGE),
    BAD(C_DigestInit(s, no)),
    BAD(C_Digest(s, no, 8, b, &n)),
    BAD(C_Digest(s, b, 8, b, no)),
    REFUSAL(C_Digest(s, no, 0, b, &n), kSessionFound, CKR_OPERATION_NOT_INITIALIZED),
    BAD(C_DigestUpdate(s, no, 0)),
    BAD(C_DigestFinal(s, b, no)),
};

/// Every call that gets no further than theReached answers as the table says, and every other with theOtherwise.
void ExpectRefusals(CK_SESSION_HANDLE theSession, Stage theReached, CK_RV theOtherwise) {
    for (const Refusal& refusal : kRefusals) {
        EXPECT_EQ(refusal.call(theSession), refusal.stage <= theReached ? refusal.expected : theOtherwise)
            << refusal.text << " at stage " << int{theReached};
    }
}

using Arguments = TokenTest;

TEST_F(Arguments, AreCheckedInAFixedOrderAndNeverReachTheToken) {
    TakeCommands();
    ExpectRefusals(session_, kSessionFound, CKR_OK);
    EXPECT_EQ(TakeCommands(), Bytes());
    ExpectRefusals(kUnknown, kInitialised, CKR_SESSION_HANDLE_INVALID);
    Must(C_Finalize(nullptr));
    ExpectRefusals(session_, kAtOnce, CKR_CRYPTOKI_NOT_INITIALIZED);
}

TEST_F(Arguments, TheLengthBesideANullPointerIsIgnoredInASizeQuery) {
    const CK_OBJECT_HANDLE object = *session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_LABEL, "label"}});
    CK_ATTRIBUTE query{CKA_LABEL, nullptr, CK_UNAVAILABLE_INFORMATION};
    EXPECT_EQ(C_GetAttributeValue(session_, object, &query, 1), CKR_OK);
    EXPECT_EQ(CK_ULONG{query.ulValueLen}, 5U);
}

}  // namespace
}  // namespace test
