// Two parts of one host that each initialise the module for themselves, as a program and a library that it uses may.
#include <thread>
#include <vector>

#include "tests/common/meeting.h"
#include "tests/loaded/module.h"

namespace test {
namespace {

constexpr CK_C_INITIALIZE_ARGS kSystemLocks{nullptr, nullptr, nullptr, nullptr, CKF_OS_LOCKING_OK, nullptr};

class SharedHost : public PreparedTokenTest {
protected:
    /// Each of the two loads the module for itself.
    const Module first_;
    const Module second_;
};

/// What a part of a host does on each of its threads: sessions of its own, and objects in them.
void Work(const Module& theModule) {
    constexpr int kRounds = 50;
    CK_BYTE value[] = "value";
    CK_OBJECT_CLASS dataClass = CKO_DATA;
    CK_BBOOL no = CK_FALSE;
    CK_ATTRIBUTE object[] = {
        {CKA_CLASS, &dataClass, sizeof dataClass}, {CKA_TOKEN, &no, sizeof no}, {CKA_VALUE, value, sizeof value}};
    for (int round = 0; round < kRounds; ++round) {
        CK_SESSION_HANDLE session = CK_INVALID_HANDLE;
        ASSERT_EQ(theModule->C_OpenSession(0, CKF_SERIAL_SESSION, nullptr, nullptr, &session), CKR_OK);
        CK_OBJECT_HANDLE handle = CK_INVALID_HANDLE;
        ASSERT_EQ(theModule->C_CreateObject(session, object, std::size(object), &handle), CKR_OK);
        CK_BYTE read[sizeof value] = {};
        CK_ATTRIBUTE asked = {CKA_VALUE, read, sizeof read};
        EXPECT_EQ(theModule->C_GetAttributeValue(session, handle, &asked, 1), CKR_OK);
        EXPECT_THAT(read, testing::ElementsAreArray(value));
        EXPECT_EQ(theModule->C_DestroyObject(session, handle), CKR_OK);
        EXPECT_EQ(theModule->C_CloseSession(session), CKR_OK);
    }
}

void WorkOnEightThreads(const Module& theModule) {
    constexpr size_t kThreads = 8;
    std::vector<std::jthread> threads;
    threads.reserve(kThreads);
    for (size_t thread = 0; thread < kThreads; ++thread) threads.emplace_back([&] { Work(theModule); });
}

TEST_F(SharedHost, AUserWhoseThreadsNeedLocksIsToldSoByAModuleThatRunsWithout) {
    ASSERT_EQ(first_->C_Initialize(nullptr), CKR_OK);
    CK_C_INITIALIZE_ARGS locking = kSystemLocks;
    ASSERT_EQ(second_->C_Initialize(&locking), CKR_CANT_LOCK);
    Work(first_);
    first_.Finalize();

    // Now the second part's own initialisation chooses the locks.
    ASSERT_EQ(second_->C_Initialize(&locking), CKR_OK);
    ASSERT_EQ(first_->C_Initialize(nullptr), CKR_OK) << "a part that needs no locks is content with them";
    WorkOnEightThreads(second_);
    first_.Finalize();
    WorkOnEightThreads(second_);
    second_.Finalize();
}

TEST_F(SharedHost, ThatStartAtOnceBothFindTheModuleReady) {
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds; ++round) {
        Meeting start(2);
        const auto startAndWork = [&](const Module& theModule) {
            CK_C_INITIALIZE_ARGS locking = kSystemLocks;
            ASSERT_TRUE(start.ArriveAndWait());
            ASSERT_EQ(theModule->C_Initialize(&locking), CKR_OK);
            CK_ULONG count = 0;
            EXPECT_EQ(theModule->C_GetSlotList(CK_TRUE, nullptr, &count), CKR_OK);
            EXPECT_EQ(count, 1U);
            Work(theModule);
            theModule.Finalize();
        };
        std::jthread other(startAndWork, std::cref(second_));
        startAndWork(first_);
    }
}

}  // namespace
}  // namespace test
