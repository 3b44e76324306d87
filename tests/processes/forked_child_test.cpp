// A host that forks while it is logged in: the child starts the module afresh, and the parent goes on as it was.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <winscard.h>

#include <mutex>
#include <vector>

#include "tests/common/fork_moment.h"
#include "tests/host/inquiries.h"
#include "tests/host/objects.h"
#include "tests/processes/channel.h"
#include "tests/sim/private_pcscd.h"

namespace test {
namespace {

constexpr std::string_view kSecret = "the parent's secret";

// What pcscd answers each release of a context in this process. A context that a child had released in its parent's
// name would be refused to the parent as an invalid handle.
std::mutex g_releasesLock;
std::vector<LONG> g_releases;

}  // namespace
}  // namespace test

extern "C" LONG SCardReleaseContext(SCARDCONTEXT hContext) {
    static const auto release = reinterpret_cast<LONG (*)(SCARDCONTEXT)>(dlsym(RTLD_NEXT, "SCardReleaseContext"));
    const LONG result = release(hContext);
    const std::lock_guard lock(test::g_releasesLock);
    test::g_releases.push_back(result);
    return result;
}

namespace test {
namespace {

/// One for the program: a process can reach only one.
void StartPcscd() {
    static const sim::PrivatePcscd pcscd;
}

std::vector<LONG> TakeReleases() {
    const std::lock_guard lock(g_releasesLock);
    return std::exchange(g_releases, {});
}

void Initialize() {
    CK_C_INITIALIZE_ARGS args{};
    args.flags = CKF_OS_LOCKING_OK;
    Must(C_Initialize(&args));
}

Template PrivateData(std::string_view theLabel) {
    return AllData().With({{CKA_PRIVATE, true}, {CKA_LABEL, ToBytes(theLabel)}, {CKA_VALUE, "private value"}});
}

/// Private objects on the token, which only a logged-in device session may write, made, read and destroyed.
void Work(const Session& theSession, char theMaker) {
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        const std::string label = std::string{theMaker} + '-' + std::to_string(round);
        const CK_OBJECT_HANDLE object = *theSession.Create(PrivateData(label));
        EXPECT_EQ(*theSession.Get(object, CKA_LABEL), ToBytes(label));
        EXPECT_EQ(*theSession.Get(theSession.FindOne({{CKA_LABEL, ToBytes(kSecret)}}), CKA_VALUE),
                  ToBytes("private value"));
        Must(C_DestroyObject(theSession, object));
    }
}

/// Both work on the token at once, each in its own login, from the first message to the second.
void WorkBesideTheOther(Channel& theChannel, const Session& theSession, char theMaker) {
    theChannel.Send({});
    theChannel.Receive();
    Work(theSession, theMaker);
    theChannel.Send({});
    theChannel.Receive();
}

/// What the child finds of its parent's, and how it starts on its own.
bool RunChild(Channel& theParent, const Session& theParentsSession) {
    CK_SESSION_INFO info;
    EXPECT_EQ(C_GetSessionInfo(theParentsSession, &info), CKR_CRYPTOKI_NOT_INITIALIZED);
    EXPECT_EQ(C_CloseAllSessions(0), CKR_CRYPTOKI_NOT_INITIALIZED);
    EXPECT_EQ(C_Finalize(nullptr), CKR_CRYPTOKI_NOT_INITIALIZED);

    Initialize();
    EXPECT_EQ(C_GetSessionInfo(theParentsSession, &info), CKR_SESSION_HANDLE_INVALID);
    const Session session = *Session::Open();
    EXPECT_EQ(StateOf(session), CKS_RW_PUBLIC_SESSION) << "the child has no login of its own";
    EXPECT_TRUE((*session.Find({{CKA_LABEL, ToBytes(kSecret)}})).empty());
    EXPECT_EQ(session.Login(), CKR_OK);

    WorkBesideTheOther(theParent, session, 'c');
    Must(C_Finalize(nullptr));
    return !testing::Test::HasFailure();
}

TEST(ForkedChild, StartsAfreshAndLeavesItsParentsSessionAndLoginAlone) {
    if (sim::PrivatePcscd::MustBeSkipped()) GTEST_SKIP() << sim::PrivatePcscd::kSkipReason;
    StartPcscd();
    Initialize();
    PrepareToken();
    const Session session = *Session::Open();
    Must(session.Login());
    const CK_OBJECT_HANDLE secret = *session.Create(PrivateData(kSecret));

    Channel channel([&](Channel& theParent) { return RunChild(theParent, session); });
    WorkBesideTheOther(channel, session, 'p');
    EXPECT_TRUE(channel.AwaitChild()) << "the child failed";

    EXPECT_EQ(StateOf(session), CKS_RW_USER_FUNCTIONS);
    Work(session, 'p');
    Must(C_DestroyObject(session, secret));
    TakeReleases();
    Must(C_Finalize(nullptr));
    EXPECT_THAT(TakeReleases(), testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(SCARD_S_SUCCESS)))
        << "the child released what was its parent's";
}

/// A child that the host forks at any moment starts the module on its own, and leaves.
bool RunFreshChild(Channel&) {
    Initialize();
    const Session session = *Session::Open();
    EXPECT_EQ(session.Login(), CKR_OK);
    const CK_OBJECT_HANDLE secret = *session.Create(PrivateData(kSecret));
    Work(session, 'c');
    Must(C_DestroyObject(session, secret));
    Must(C_Finalize(nullptr));
    return !testing::Test::HasFailure();
}

void InitializeWithHostMutexes() {
    CK_C_INITIALIZE_ARGS args = fork_moment::HostMutexes();
    Must(C_Initialize(&args));
}

void Finalize() {
    Must(C_Finalize(nullptr));
}

// The child would inherit the turns of C_Initialize and C_Finalize held, and wait for them for ever.
TEST(ForkedChild, StartsAfreshWhileAnotherThreadOfItsParentInitialisesOrFinalises) {
    if (sim::PrivatePcscd::MustBeSkipped()) GTEST_SKIP() << sim::PrivatePcscd::kSkipReason;
    StartPcscd();
    Initialize();
    PrepareToken();
    Finalize();

    fork_moment::ForkInsideEach(InitializeWithHostMutexes, Finalize, [] {
        Channel channel(RunFreshChild);
        EXPECT_TRUE(channel.AwaitChild()) << "the child failed or hung";
    });
}

}  // namespace
}  // namespace test
