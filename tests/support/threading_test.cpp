// The runtime, its mutexes and its threads.
#include <gtest/gtest.h>

#include <thread>

#include "support/exception.h"
#include "support/mowa/runtime.h"
#include "support/mowa/thread.h"
#include "support/mutex_factories.h"

namespace {

// Runs mutexes and threads against a runtime that is started afresh for each test. Some tests end
// the runtime or destroy the factory themselves, so the calls in TearDown must also cope with
// coming a second time.
class Threading : public testing::Test {
protected:
    void SetUp() override {
        qor::MutexAprFactory::Install();
        mowa::Runtime::Initialize();
    }
    void TearDown() override {
        qor::MutexFactory::Destroy();
        mowa::Runtime::Terminate();
    }
};

TEST_F(Threading, MutexesNestExcludeAndAreMadeFromAnyThread) {
    const auto shared = qor::NewMutex();
    int count = 0;
    const auto work = [&] {
        std::vector<std::unique_ptr<qor::MutexIntf>> own(100);
        for (size_t i = 0; i < 2000; ++i) {
            // Each slot is refilled 20 times, so threads create and destroy mutexes at the same
            // time while shared guards only the count.
            own[i % own.size()] = qor::NewMutex();
            const qor::Guard outer(*shared);
            { const qor::Guard inner(*shared); }
            ++count;
        }
    };
    std::array<std::thread, 4> threads;
    for (std::thread& thread : threads) thread = std::thread(work);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(count, 8000);
}

TEST_F(Threading, DestroyedMutexesGiveTheirMemoryBack) {
    // Every child pool holds its parent, so the owners of the root count the pools that are alive.
    const std::weak_ptr<mowa::Pool> root = mowa::Runtime::Instance().GetPool().weak_from_this();
    // Made before the owners are counted, so its own hold on the root is part of the figure.
    auto kept = qor::NewMutex();
    const auto owners = root.use_count();
    for (int i = 0; i < 10000; ++i) qor::NewMutex();
    EXPECT_EQ(root.use_count(), owners);

    // The runtime lets go of the root here, but kept still holds it through its pool, so the mutex
    // works until it is reset.
    mowa::Runtime::Terminate();
    { const qor::Guard stillWorks(*kept); }
    kept.reset();
    EXPECT_TRUE(root.expired());
}

TEST_F(Threading, OnlyTheNullMutexNeedsNoRuntime) {
    mowa::Runtime::Terminate();
    // The factory is still installed, so the missing runtime is what fails; after Destroy below,
    // the missing factory is.
    EXPECT_THROW(qor::NewMutex(), mowa::NotInitializedException);
    qor::MutexNullFactory::Install();
    EXPECT_NE(qor::NewMutex(), nullptr);
    qor::MutexFactory::Destroy();
    EXPECT_THROW(qor::NewMutex(), qor::Exception);
}

TEST_F(Threading, AThreadRunsOnceAndKeepsItsExceptionToItself) {
    struct Failing : mowa::Thread {
        using Thread::Thread;
        // Spins until asked to stop, so the second Start surely meets a thread that is still
        // running. The exception must end there, or IsFinished would never be reached.
        uint32_t Run() override {
            while (!IsStopRequested()) std::this_thread::yield();
            throw qor::Exception("failed");
        }
    } thread(mowa::Runtime::Instance().GetPool());

    thread.Start();
    EXPECT_THROW(thread.Start(), mowa::Exception);
    thread.RequestStop();
    while (!thread.IsFinished()) std::this_thread::yield();
    try {
        thread.Start();
        // Without this, a restart that succeeded would pass unnoticed.
        ADD_FAILURE() << "started again";
    } catch (const mowa::Exception& failure) {
        EXPECT_STREQ(failure.what(), "APR exception 0x4e2c (OS error: 0xfff551ac)");
    }
}

}  // namespace
