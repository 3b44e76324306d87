// Setting a token and the module up, and putting both away.
#include "tests/host/fixture.h"

namespace test {

// Initialisations are counted, so one C_Finalize may not be enough. The loop stops at the first
// call that fails, which also makes it harmless when nothing is initialised.
void FinalizeFully() {
    while (C_Finalize(nullptr) == CKR_OK) {
    }
}

BlankTokenTest::BlankTokenTest() {
    sim::StartOver();
}

BlankTokenTest::~BlankTokenTest() {
    // Hooks go before the module is finalised, so that a test's hooks do not meddle with the APDUs
    // that finalising may send.
    sim::ClearHooks();
    OnSleep({});
    FinalizeFully();
}

void BlankTokenTest::Initialize(const char* theSettings) {
    CK_C_INITIALIZE_ARGS args{};
    args.flags = CKF_OS_LOCKING_OK;
    args.pReserved = const_cast<char*>(theSettings);
    Must(C_Initialize(&args));
}

void TokenTest::StartWith(const sim::ReaderSetup& theReader) {
    // The module lets go of the old token before the simulator replaces it. PrepareToken needs an
    // initialised module, and Restart then gives the test a fresh one.
    FinalizeFully();
    sim::StartOver(theReader);
    Initialize();
    PrepareToken();
    Restart();
}

void TokenTest::Restart(const char* theSettings) {
    FinalizeFully();
    Initialize(theSettings);
    session_ = *Session::Open();
    Must(session_.Login());
}

Bytes TokenTest::TakeCommands() {
    Bytes commands;
    // One byte for each APDU, in the order of sending; the rest of the record is dropped.
    for (const sim::SentApdu& apdu : sim::TakeApdus()) commands.push_back(apdu.command);
    return commands;
}

void TokenTest::ExpectAttributes(CK_OBJECT_HANDLE theObject, const Template& theExpected) const {
    for (const Attribute& expected : theExpected) {
        const Result<Bytes> actual = session_.Get(theObject, expected.type);
        EXPECT_EQ(actual.rv, CKR_OK) << "attribute 0x" << std::hex << expected.type;
        EXPECT_EQ(actual.result, expected.bytes) << "attribute 0x" << std::hex << expected.type;
    }
}

}  // namespace test
