// A host that forks while it is logged in: the child starts the module afresh, and the parent goes on as it was.
#include <gtest/gtest.h>

#include "tests/host/inquiries.h"
#include "tests/host/objects.h"
#include "tests/processes/channel.h"
#include "tests/sim/private_pcscd.h"

namespace test {
namespace {

constexpr std::string_view kSecret = "the parent's secret";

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
    const sim::PrivatePcscd pcscd;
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
    Must(C_Finalize(nullptr));
}

}  // namespace
}  // namespace test
