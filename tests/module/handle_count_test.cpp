// Handles for a host that runs for years: past the end of the count, never one that is in use. Where CK_ULONG has 32
// bits, a server that imports a session key for each of 10,000 requests a second gets there in five days. The count is
// set near its end directly, since no test can wait for that.
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include "framework/library/library.h"
#include "framework/slot/slot.h"
#include "tests/host/fixture.h"
#include "tests/host/inquiries.h"
#include "tests/host/objects.h"

namespace test {
namespace {

constexpr CK_ULONG kLastHandle = std::numeric_limits<CK_ULONG>::max();
// Of the token that the fixture makes: four curves and ten S-boxes.
constexpr size_t kBuiltInParameters = 14;

using HandleCount = TokenTest;

Result<CK_OBJECT_HANDLE> CreateLabelled(const Session& theSession, int theNumber) {
    return theSession.Create(DataTemplate().With({{CKA_TOKEN, false}, {CKA_LABEL, std::to_string(theNumber).c_str()}}));
}

TEST_F(HandleCount, GoesOnPastItsEndForObjectsAndSkipsThoseInUse) {
    // The token's mechanisms and parameters take the last handles and then the first.
    ulpk::Slot::ObjectHandles().SkipTo(kLastHandle - 2);
    Restart();
    const Handles builtIn = *session_.Find({{CKA_CLASS, CKO_DOMAIN_PARAMETERS}});
    EXPECT_EQ(builtIn.size(), kBuiltInParameters);

    // Back before them all, as after a full round: every one of them is still in use.
    ulpk::Slot::ObjectHandles().SkipTo(kLastHandle - 3);
    constexpr int kObjects = 8;
    std::set<CK_OBJECT_HANDLE> handles(builtIn.begin(), builtIn.end());
    std::vector<CK_OBJECT_HANDLE> made;
    for (int number = 0; number < kObjects; ++number) {
        const CK_OBJECT_HANDLE handle = *CreateLabelled(session_, number);
        EXPECT_NE(handle, CK_INVALID_HANDLE);
        EXPECT_TRUE(handles.insert(handle).second) << handle << " names two objects";
        made.push_back(handle);
    }
    for (int number = 0; number < kObjects; ++number)
        EXPECT_EQ(*session_.Get(made[number], CKA_LABEL), ToBytes(std::to_string(number)));
    EXPECT_EQ(*session_.Find({{CKA_CLASS, CKO_DOMAIN_PARAMETERS}}), builtIn);
    // Two rounds of the count cannot pass in a test, so C_Finalize and C_Initialize stand in for the next one.
    Restart();
    EXPECT_EQ((*session_.Find({{CKA_CLASS, CKO_DOMAIN_PARAMETERS}})).size(), kBuiltInParameters);
}

TEST_F(HandleCount, GoesOnPastItsEndForSessionsAndSkipsThoseInUse) {
    ulpk::HandleCounter& counter = ulpk::Library::Instance().GetUser().SessionHandles();
    counter.SkipTo(kLastHandle - 1);
    const Session last = *Session::Open();
    const Session first = *Session::Open();
    counter.SkipTo(kLastHandle - 1);
    const Session next = *Session::Open();

    const std::set<CK_SESSION_HANDLE> handles{session_, last, first, next};
    EXPECT_EQ(handles.size(), 4U) << "a handle names two sessions";
    EXPECT_EQ(handles.count(CK_INVALID_HANDLE), 0U);
    EXPECT_EQ(CK_SESSION_HANDLE{last}, kLastHandle);
    Must(C_CloseSession(last));
    Must(C_CloseSession(first));
    for (const Session& open : {session_, next}) {
        EXPECT_EQ(StateOf(open), CKS_RW_USER_FUNCTIONS);
        EXPECT_EQ(CreateLabelled(open, 1).rv, CKR_OK);
    }
}

// Hosts take and give back handles on many threads at once, also while the count passes its end.
TEST_F(HandleCount, NeverGivesOneHandleTwiceToThreadsThatMeetAtItsEnd) {
    constexpr int kThreads = 4;
    constexpr int kObjects = 64;
    ulpk::Slot::ObjectHandles().SkipTo(kLastHandle - kThreads * kObjects / 2);
    std::mutex lock;
    std::multiset<CK_OBJECT_HANDLE> live;
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&, thread] {
                const Session session = *Session::Open();
                for (int number = 0; number < kObjects; ++number) {
                    const CK_OBJECT_HANDLE handle = *CreateLabelled(session, thread * kObjects + number);
                    // Every other one goes back at once, for another thread to take.
                    if (number % 2 == 0) {
                        EXPECT_EQ(C_DestroyObject(session, handle), CKR_OK);
                        continue;
                    }
                    EXPECT_EQ(*session.Get(handle, CKA_LABEL), ToBytes(std::to_string(thread * kObjects + number)));
                    const std::lock_guard guard(lock);
                    live.insert(handle);
                }
            });
        }
    }
    EXPECT_EQ(live.count(CK_INVALID_HANDLE), 0U);
    EXPECT_EQ(std::set(live.begin(), live.end()).size(), live.size()) << "a handle names two objects";
    EXPECT_EQ(live.size(), size_t{kThreads * kObjects / 2});
}

}  // namespace
}  // namespace test
