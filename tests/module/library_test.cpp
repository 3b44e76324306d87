// Initialising and finalising the library, and its settings.
#include <thread>

#include "tests/common/meeting.h"
#include "tests/host/fixture.h"
#include "tests/host/inquiries.h"

namespace test {
namespace {

using Library = BlankTokenTest;

// The fixture leaves the library uninitialised, as the first C_Finalize shows, so the count here
// starts from zero.
TEST_F(Library, CountsInitialisations) {
    CK_INFO info;
    EXPECT_EQ(C_Finalize(nullptr), CKR_CRYPTOKI_NOT_INITIALIZED);
    ASSERT_EQ(C_Initialize(nullptr), CKR_OK);
    EXPECT_EQ(sim::GetUsage(), sim::Usage()) << "the service is reached only on demand";
    const Session session = *Session::Open();

    EXPECT_EQ(C_Initialize(nullptr), CKR_OK);
    // The count goes from 2 to 1, so the session lives on. An argument other than null is accepted
    // too.
    EXPECT_EQ(C_Finalize(&info), CKR_OK);
    EXPECT_EQ(StateOf(session), CKS_RW_PUBLIC_SESSION);

    EXPECT_EQ(C_Finalize(nullptr), CKR_OK);
    EXPECT_EQ(C_GetInfo(&info), CKR_CRYPTOKI_NOT_INITIALIZED);
    EXPECT_EQ(C_Finalize(nullptr), CKR_CRYPTOKI_NOT_INITIALIZED);

    Initialize();
    // The old handle has to be tried before a new session is opened: numbering starts at 1 again,
    // so a new session could bear the same number.
    EXPECT_EQ(GetSessionInfo(session).rv, CKR_SESSION_HANDLE_INVALID);
    EXPECT_EQ((*Session::Open()).handle, 1U);
}

TEST_F(Library, DescribesItself) {
    Initialize();
    CK_INFO info;
    // The filler makes any byte that the module fails to write show up in the comparisons below.
    std::memset(&info, '?', sizeof info);
    ASSERT_EQ(C_GetInfo(&info), CKR_OK);
    EXPECT_EQ(Text(info.cryptokiVersion), "2.30");
    EXPECT_EQ(Text(info.manufacturerID), "Ulvaris plc");
    EXPECT_EQ(CK_FLAGS{info.flags}, 0U);
    EXPECT_EQ(Text(info.libraryDescription), "Ulvar Cryptoki ORB Token");
    EXPECT_EQ(Text(info.libraryVersion), "1.0");
}

TEST_F(Library, MayBeCalledFirstByTwoThreadsAtOnce) {
    // A race depends on timing, so it gets twenty tries, and in each the meeting holds both
    // threads until the other has arrived.
    for (int round = 0; round < 20; ++round) {
        Meeting start(2);
        const auto ask = [&] {
            CK_INFO info;
            // A failed assertion only leaves the lambda, so the thread is still joined.
            ASSERT_TRUE(start.ArriveAndWait());
            EXPECT_EQ(C_GetInfo(&info), CKR_CRYPTOKI_NOT_INITIALIZED);
        };
        std::thread other(ask);
        ask();
        other.join();
        C_Finalize(nullptr);
    }
}

using Settings = TokenTest;

// The one setting that a host can observe lets an empty boolean pass for false.
TEST_F(Settings, ComeFromTheTextOfTheHost) {
    const std::pair<const char*, CK_RV> cases[] = {
        {nullptr, CKR_ATTRIBUTE_VALUE_INVALID},
        {"MozillaNSSCompatibility=true", CKR_OK},
        {"HsmMode=1\nMozillaNSSCompatibility=yes\n", CKR_OK},
        {"MozillaNSSCompatibility=false", CKR_ATTRIBUTE_VALUE_INVALID},
        {"MozillaNSSCompatibility=", CKR_ATTRIBUTE_VALUE_INVALID},
        {"MozillaNSSCompatibility=true\na malformed line voids them all", CKR_ATTRIBUTE_VALUE_INVALID},
        // A value outside its setting's list does the same, rather than fail the calls that read it.
        {"MozillaNSSCompatibility=True", CKR_ATTRIBUTE_VALUE_INVALID},
        {"MozillaNSSCompatibility=on", CKR_ATTRIBUTE_VALUE_INVALID},
        {"MozillaNSSCompatibility=2", CKR_ATTRIBUTE_VALUE_INVALID},
        {"HsmMode=yes\nMozillaNSSCompatibility=true\n", CKR_ATTRIBUTE_VALUE_INVALID},
    };
    for (const auto& [text, expected] : cases) {
        // Each row starts the library afresh, so no setting carries over from the row before.
        Restart(text);
        // The empty CKA_TOKEN is the probe: creation succeeds only where compatibility is on. With
        // "HsmMode=yes" the first line is refused, so the valid second line has no effect either
        // and the probe fails.
        EXPECT_EQ(session_.Create({{CKA_CLASS, CKO_DATA}, {CKA_TOKEN, Bytes()}}).rv, expected) << (text ? text : "");
    }
}

}  // namespace
}  // namespace test
