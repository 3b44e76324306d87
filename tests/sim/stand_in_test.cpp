// The stand-in PC/SC library and its control interface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "sim/control.h"
#include "tests/sim/client.h"
#include "tests/sim/commands.h"

namespace sim {
namespace {

constexpr uint32_t kOk = 0;
constexpr uint32_t kSharingViolation = 0x8010000B;
constexpr uint32_t kNoSmartcard = 0x8010000C;
constexpr uint32_t kProtocolMismatch = 0x8010000F;
constexpr uint32_t kReaderUnavailable = 0x80100017;
constexpr uint32_t kNoService = 0x8010001D;
constexpr uint32_t kNoReaders = 0x8010002E;
constexpr uint32_t kResetCard = 0x80100068;
constexpr uint32_t kRemovedCard = 0x80100069;

const Bytes kOpenSession = Apdu(0x36);

class StandIn : public testing::Test {
protected:
    void SetUp() override {
        StartOver();
        ASSERT_EQ(client_.emplace().Connect(), kOk);
    }

    std::optional<Client> client_;
};

TEST_F(StandIn, ReadersComeAndGo) {
    const ReaderId second = AddReader({.family = Family::kSecond});
    const ReaderId foreign = AddReader({.name = "Other", .speaksOnlyT0 = true});
    RemoveReader();
    EXPECT_EQ(client_->Send(kOpenSession), kReaderUnavailable);
    EXPECT_EQ(client_->ListReaders(), kOk);
    EXPECT_EQ(client_->text, "Ulvaris UlvarKeyDS 01 00|Other||");

    EXPECT_EQ(client_->Connect("Other"), kProtocolMismatch);
    EXPECT_EQ(client_->Connect("Other", Client::kT0), kOk);
    EXPECT_EQ(client_->GetAttribute(0x7FFF0003), kOk);
    EXPECT_EQ(client_->text, "Other|");
    EXPECT_NE(client_->GetAttribute(0x10100), kOk);

    RemoveReader(second);
    RemoveReader(foreign);
    EXPECT_EQ(client_->ListReaders(), kNoReaders);

    PutReaderBack();
    StopService();
    EXPECT_EQ(Client().established, kNoService);
    StartService();
    EXPECT_NE(client_->ListReaders(), kOk);
    FailNext(Call::kConnect, kNoSmartcard);
    EXPECT_EQ(client_.emplace().Connect(), kNoSmartcard);
    EXPECT_EQ(client_->Connect(), kOk);
}

TEST_F(StandIn, AResetLastsUntilTheReconnectAndAPullBeyondTheReinsertion) {
    PlantFile(1, {7});
    client_->Send(kOpenSession);
    client_->Begin();
    Reset();
    EXPECT_EQ(client_->Send(kOpenSession), kResetCard);
    EXPECT_EQ(client_->End(), kResetCard);
    EXPECT_EQ(client_->Reconnect(), kOk);
    EXPECT_EQ(GetUsage(), (Usage{.contexts = 1, .cardHandles = 1, .transactions = 1, .deviceSessions = 1}));

    Pull();
    EXPECT_EQ(Client().Connect(), kNoSmartcard);
    Reinsert();
    EXPECT_EQ(client_->Send(kOpenSession), kRemovedCard);
    EXPECT_EQ(PeekFile(1), Bytes{7});
    client_.reset();
    EXPECT_EQ(GetUsage(), Usage{});
}

TEST_F(StandIn, ASnapshotBringsBackASwappedToken) {
    PlantFile(1, {7});
    const std::string serial = GetSerialNumber();
    const Snapshot snapshot = TakeSnapshot();
    Swap();
    EXPECT_EQ(client_->Send(kOpenSession), kRemovedCard);
    EXPECT_NE(GetSerialNumber(), serial);
    EXPECT_EQ(ListFiles(), Bytes{});
    Restore(snapshot);
    EXPECT_EQ(GetSerialNumber(), serial);
    EXPECT_EQ(ListFiles(), Bytes{1});
}

TEST_F(StandIn, HooksStrikeTheirApdu) {
    client_->Send(kOpenSession);
    BeforeApdu(1, [](Exchange& exchange) { exchange.answer = StatusAnswer(Status::kMemoryFull); });
    AfterApdu(2, [](Exchange& exchange) { exchange.transportError = 31; });
    AfterApdu(3, [](Exchange& exchange) { exchange.answer->resize(1); });
    BeforeApdu(4, [](Exchange&) { Reset(); });

    client_->Send(kOpenSession);
    EXPECT_EQ(client_->answer, (Bytes{0x01, 103, 0x90, 0x00}));
    EXPECT_EQ(client_->Send(kOpenSession), 31U);
    client_->Send(kOpenSession);
    EXPECT_EQ(client_->answer, Bytes{0x01});
    RecordApdus(false);
    EXPECT_EQ(client_->Send(kOpenSession), kResetCard);

    EXPECT_EQ(GetUsage().deviceSessions, 3U);
    EXPECT_EQ(CountApdus(), 5U);
    const std::vector<SentApdu> sent = TakeApdus();
    ASSERT_EQ(sent.size(), 4U);
    EXPECT_EQ(sent[3].command, 0x36);
    EXPECT_EQ(sent[3].bytes, kOpenSession);
}

TEST_F(StandIn, TransactionsExcludeOtherHandles) {
    constexpr size_t kThreads = 4;
    constexpr size_t kRounds = 50;
    std::vector<std::thread> threads;
    for (size_t id = 0; id < kThreads; ++id) {
        threads.emplace_back([apdu = Apdu(0x10, Fields().U8(id))] {
            Client client;
            client.Connect();
            for (size_t round = 0; round < kRounds; ++round) {
                client.Begin();
                client.Send(apdu);
                std::this_thread::yield();
                client.Send(apdu);
                client.End();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    const std::vector<SentApdu> sent = TakeApdus();
    ASSERT_EQ(sent.size(), 2 * kThreads * kRounds);
    for (size_t i = 0; i < sent.size(); i += 2) ASSERT_EQ(sent[i].bytes, sent[i + 1].bytes) << i;
}

TEST_F(StandIn, RefusesAnAttributeAtOnceWhileAnotherHandleHoldsATransaction) {
    Client holder;
    ASSERT_EQ(holder.Connect(), kOk);
    ASSERT_EQ(holder.Begin(), kOk);
    EXPECT_EQ(client_->GetAttribute(0x7FFF0003), kSharingViolation);
    EXPECT_EQ(client_->GetAttribute(0x7FFF0003), kSharingViolation);
    EXPECT_EQ(holder.GetAttribute(0x7FFF0003), kOk);
    EXPECT_EQ(holder.End(), kOk);
    EXPECT_EQ(client_->GetAttribute(0x7FFF0003), kOk);
}

/// Plays a program that knows nothing of the simulator and ends without cleaning up. It exits with the token's status,
/// or with the low byte of the code with which it failed to connect.
[[noreturn]] void RunForeignProgram(const Bytes& theApdu) {
    Client client;
    if (const uint32_t code = client.Connect(); code != kOk) std::_Exit(static_cast<uint8_t>(code));
    client.Send(theApdu);
    std::_Exit(static_cast<int>(StatusOf(client.answer)));
}

// Each EXPECT_EXIT starts this program anew and runs the test up to that line, so what it does between them it does in
// the first process only.
TEST(StandInDeathTest, KeepsTheTokenInItsFolderFromProcessToProcess) {
    namespace fs = std::filesystem;
    using testing::ExitedWithCode;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path folder = fs::temp_directory_path() / ("ulvar-sim-" + std::to_string(std::random_device()()));
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs
    const bool isFirst = std::getenv("ULVAR_SIM_TEST_STARTED") == nullptr;
    if (isFirst) {
        StartOver();  // this process keeps out of the folder
        static std::string settings[] = {"ULVAR_SIM_TEST_STARTED=1", "ULVAR_SIM_DIR=" + folder.string()};
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs
        for (std::string& setting : settings) putenv(setting.data());
    }

    EXPECT_EXIT(RunForeignProgram(Apdu(0x30, Initialisation("so secret"))), ExitedWithCode(0), "");
    EXPECT_EXIT(RunForeignProgram(Apdu(0x34, Pin("so secret"))), ExitedWithCode(0), "");
    if (isFirst) std::ofstream(folder / "token") << "damaged";
    EXPECT_EXIT(RunForeignProgram(kOpenSession), ExitedWithCode(kNoSmartcard & 0xFF), "");
    EXPECT_EQ(fs::file_size(folder / "token"), 7U);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace sim
