// Two processes change the objects of one token at once, through the real pcscd and the reader driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "tests/common/known_answers.h"
#include "tests/host/gost.h"
#include "tests/host/inquiries.h"
#include "tests/host/objects.h"
#include "tests/host/test_clock.h"
#include "tests/processes/channel.h"
#include "tests/processes/driver_control.h"
#include "tests/sim/client.h"
#include "tests/sim/commands.h"
#include "tests/sim/private_pcscd.h"

namespace test {
namespace {

constexpr int kRounds = 4;
constexpr int kStepsPerPhase = 8;
/// A process that has this many objects destroys its oldest before it makes another.
constexpr size_t kMostKept = 5;
/// Just past the time for which the module trusts the revision that it has read.
constexpr auto kRevisionExpiry = std::chrono::milliseconds(5001);

enum class Kind : char { kData = 'd', kPrivateData = 'p', kCertificate = 'c', kKey = 'k' };
constexpr std::array kKinds = {Kind::kData, Kind::kCertificate, Kind::kPrivateData, Kind::kKey};

/// A label names the process that made the object, its number and its kind: "a-7-c".
std::string MakeLabel(char theMaker, int theNumber, Kind theKind) {
    return std::string{theMaker} + '-' + std::to_string(theNumber) + '-' + static_cast<char>(theKind);
}

std::optional<Kind> KindOf(std::string_view theLabel) {
    if (theLabel.size() < 5 || theLabel[1] != '-' || theLabel[theLabel.size() - 2] != '-') return std::nullopt;
    const auto kind = static_cast<Kind>(theLabel.back());
    return std::ranges::find(kKinds, kind) != kKinds.end() ? std::optional(kind) : std::nullopt;
}

uint32_t Fnv(std::string_view theText) {
    uint32_t hash = 2166136261U;
    for (const char c : theText) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619U;
    return hash;
}

/// Every value that the test writes names its object and its version, and the rest of it follows from those. Values
/// of objects with a data file span several APDUs, so that a read that mixes two writes shows.
Bytes MakeValue(std::string_view theLabel, int theVersion) {
    const std::string head = std::string(theLabel) + '/' + std::to_string(theVersion) + '|';
    const uint32_t seed = Fnv(head);
    const std::optional<Kind> kind = KindOf(theLabel);
    const size_t size = kind == Kind::kKey ? 32 : kind == Kind::kCertificate ? 700 + seed % 1500 : 4000 + seed % 12000;
    Bytes value = ToBytes(head);
    for (size_t i = value.size(); i < size; ++i) value.push_back(static_cast<uint8_t>((seed >> (i % 24)) + i));
    return value;
}

/// The version of a whole value that the test has written for the object of this label, or none. A value written for
/// another object shows that two objects share a file.
std::optional<int> VersionOf(std::string_view theLabel, const Bytes& theValue) {
    const std::string text(theValue.begin(), theValue.end());
    const size_t bar = text.find('|');
    if (!text.starts_with(std::string(theLabel) + '/') || bar == std::string::npos) return std::nullopt;
    const int version = std::atoi(text.substr(theLabel.size() + 1, bar - theLabel.size() - 1).c_str());
    if (MakeValue(theLabel, version) != theValue) return std::nullopt;
    return version;
}

/// What the test wrote at the start of a value: the label and the version.
std::string HeadOf(const Bytes& theValue) {
    const std::string text(theValue.begin(), theValue.end());
    const size_t bar = text.find('|');
    return bar == std::string::npos ? "with no label" : '"' + text.substr(0, bar) + '"';
}

Template MakeTemplate(const std::string& theLabel, const Bytes& theValue) {
    const Template named{{CKA_LABEL, theLabel.c_str()}, {CKA_VALUE, theValue}};
    switch (*KindOf(theLabel)) {
        case Kind::kData:
            return AllData().With({{CKA_PRIVATE, false}}).With(named);
        case Kind::kPrivateData:
            return AllData().With({{CKA_PRIVATE, true}}).With(named);
        case Kind::kCertificate:
            return CertificateTemplate().With(named);
        case Kind::kKey:
            return GostKey(theValue).With({{CKA_EXTRACTABLE, true}, {CKA_SENSITIVE, false}}).With(named);
    }
    return {};
}

/// A change that leaves the label and the value alone.
Template MakeTouch(Kind theKind) {
    return {{theKind == Kind::kData || theKind == Kind::kPrivateData ? CKA_APPLICATION : CKA_ID, "touched"}};
}

void Initialize() {
    CK_C_INITIALIZE_ARGS args{};
    args.flags = CKF_OS_LOCKING_OK;
    Must(C_Initialize(&args));
}

/// The objects of both processes that a process can see: their labels and the versions of their values.
using View = std::map<std::string, int>;

/// One of the two processes. It keeps its own objects, changes their values, destroys them, and reads and touches
/// whatever it finds, all while the other does the same.
class Peer {
public:
    Peer(char theName, Channel& theChannel) : name_(theName), channel_(theChannel) {}

    void Run() {
        Initialize();
        session_ = *Session::Open();
        Must(session_.Login());
        const bool isFirst = name_ == 'a';
        for (int round = 0; round < kRounds; ++round) {
            // One writes while the other reads, then the other way round, then both write.
            isFirst ? Write() : Read();
            isFirst ? Read() : Write();
            Write();
            ExpectToSeeAll(round);
        }
        Must(C_Finalize(nullptr));
    }

private:
    struct Own {
        std::string label;
        int version;
        CK_OBJECT_HANDLE handle;
    };

    void Write() {
        for (int step = 0; step < kStepsPerPhase; ++step) {
            TouchOthers();
            if (own_.size() >= kMostKept) {
                Must(C_DestroyObject(session_, own_.front().handle));
                own_.erase(own_.begin());
            }
            const std::string label = MakeLabel(name_, made_, kKinds[made_ % kKinds.size()]);
            ++made_;
            own_.push_back({label, 0, *session_.Create(MakeTemplate(label, MakeValue(label, 0)))});
            for (Own& changed : own_) {
                if (KindOf(changed.label) == Kind::kData || KindOf(changed.label) == Kind::kPrivateData)
                    Must(session_.Set(changed.handle, {{CKA_VALUE, MakeValue(changed.label, ++changed.version)}}));
            }
            AdvanceClock(kRevisionExpiry);
            Look();
        }
        channel_.Send({});
        channel_.Receive();
    }

    /// Until the other process has written all that it will in this phase.
    void Read() {
        while (!channel_.HasMessage()) {
            AdvanceClock(kRevisionExpiry);
            Look();
        }
        channel_.Receive();
        channel_.Send({});
    }

    /// Once nobody writes, and the revision that each has read has expired, each sees just what both have made.
    void ExpectToSeeAll(int theRound) {
        channel_.Send(Describe());
        View expected = Parse(channel_.Receive());
        expected.merge(Parse(Describe()));
        AdvanceClock(kRevisionExpiry);
        EXPECT_EQ(Look(), expected) << "process " << name_ << ", round " << theRound;
        channel_.Send({});
        channel_.Receive();
    }

    /// Reads every object of the test that a search finds, and notes those of the other process. Any of them may be
    /// destroyed meanwhile, but what can be read must be whole.
    View Look() {
        View view;
        others_.clear();
        for (const CK_OBJECT_HANDLE object : FindAll()) {
            const Result<Bytes> label = session_.Get(object, CKA_LABEL);
            const std::string text(label.result.begin(), label.result.end());
            if (IsGone(label.rv)) continue;
            EXPECT_TRUE(KindOf(text)) << "an object labelled \"" << text << '"';
            if (!KindOf(text)) continue;
            const Result<Bytes> value = session_.Get(object, CKA_VALUE);
            if (IsGone(value.rv)) continue;
            const std::optional<int> version = VersionOf(text, value.result);
            EXPECT_TRUE(version) << "a value that was never written for " << text << ": " << value.result.size()
                                 << " bytes that begin " << HeadOf(value.result);
            EXPECT_TRUE(view.emplace(text, version.value_or(-1)).second) << text << " twice";
            if (text[0] != name_) others_.emplace_back(object, *KindOf(text));
        }
        return view;
    }

    /// Changes the other process's objects through the handles of the last look, which that process may have destroyed
    /// since, and given their files to new objects.
    void TouchOthers() {
        for (const auto& [object, kind] : others_) IsGone(session_.Set(object, MakeTouch(kind)));
    }

    /// The objects of every class that the test makes, and no built-in ones.
    Handles FindAll() const {
        Handles all;
        for (const CK_OBJECT_CLASS type : {CKO_DATA, CKO_CERTIFICATE, CKO_SECRET_KEY})
            std::ranges::copy(*session_.Find({{CKA_CLASS, type}, {CKA_TOKEN, true}}), std::back_inserter(all));
        return all;
    }

    /// The object has gone since this process last listed the token.
    static bool IsGone(CK_RV theResult) {
        EXPECT_TRUE(theResult == CKR_OK || theResult == CKR_OBJECT_HANDLE_INVALID) << std::hex << theResult;
        return theResult != CKR_OK;
    }

    std::vector<std::string> Describe() const {
        std::vector<std::string> lines;
        for (const Own& own : own_) lines.push_back(own.label + ' ' + std::to_string(own.version));
        return lines;
    }

    static View Parse(const std::vector<std::string>& theLines) {
        View view;
        for (const std::string& line : theLines) {
            const size_t space = line.find(' ');
            view.emplace(line.substr(0, space), std::atoi(line.c_str() + space + 1));
        }
        return view;
    }

    const char name_;
    Channel& channel_;
    Session session_;
    std::vector<Own> own_;
    std::vector<std::pair<CK_OBJECT_HANDLE, Kind>> others_;
    int made_ = 0;
};

/// A token with both PINs behind a private pcscd, and the module not initialised.
class TwoProcesses : public testing::Test {
protected:
    // libpcsclite looks for its service only once in a process, so the tests share one.
    static void SetUpTestSuite() {
        if (!sim::PrivatePcscd::MustBeSkipped()) pcscd_ = std::make_unique<sim::PrivatePcscd>();
    }
    static void TearDownTestSuite() { pcscd_.reset(); }

    void SetUp() override {
        if (!pcscd_) GTEST_SKIP() << sim::PrivatePcscd::kSkipReason;
        Initialize();
        PrepareToken();
        Must(C_Finalize(nullptr));
    }

    // A story that stopped halfway would leave its sessions open, and the next one's C_InitToken would fail on them.
    void TearDown() override { C_Finalize(nullptr); }

    static inline std::unique_ptr<sim::PrivatePcscd> pcscd_;
};

TEST_F(TwoProcesses, ChangeOneTokenAtOnceAndSeeEachOthersObjects) {
    Channel channel([](Channel& theParent) {
        Peer('b', theParent).Run();
        return !testing::Test::HasFailure();
    });
    Peer('a', channel).Run();
    EXPECT_TRUE(channel.AwaitChild()) << "the other process failed";
}

TEST_F(TwoProcesses, ReadWhatTheOtherEncryptedUnderAKeyThatNamesItsSBox) {
    const Bytes plain = ToBytes("what one process encrypts, the other decrypts");
    const Mechanism counter{CKM_GOST28147_CNT, Bytes(8, 7)};
    Channel channel([&](Channel& theParent) {
        Initialize();
        const Session session = *Session::Open();
        Must(session.Login());
        const Bytes cipher = FromHex(theParent.Receive().at(0));
        EXPECT_EQ(*session.Decrypt(counter, session.FindOne({{CKA_CLASS, CKO_SECRET_KEY}}), cipher), plain);
        Must(C_Finalize(nullptr));
        return !testing::Test::HasFailure();
    });
    Initialize();
    const Session session = *Session::Open();
    Must(session.Login());
    // Parameters that have gone leave their name free, in this process as in the other.
    Must(C_DestroyObject(session, *session.Create(GostParams(11, SBox(2)).With({{CKA_TOKEN, false}}))));
    Must(session.Create(GostParams(11, SBox(5))).rv);
    const CK_OBJECT_HANDLE key = *session.Create(GostKey(Bytes(32, 0x5A), 11));
    channel.Send({ToHex(*session.Encrypt(counter, key, plain))});
    Must(C_Finalize(nullptr));
    EXPECT_TRUE(channel.AwaitChild()) << "the other process failed";
}

// The other process holds the PIN, and tries every call that could put another table under a key that it may not read.
TEST_F(TwoProcesses, CannotMakeTheOthersProtectedKeyComputeUnderAnotherSBox) {
    const Bytes block(8);
    const Template named = GostParams(11, SBox(5)).Without(CKA_GOST_SBOXES);
    Channel channel([&](Channel& theParent) {
        theParent.Receive();
        Initialize();
        const Session session = *Session::Open();
        Must(session.Login());
        // Listed before the key was made.
        const CK_OBJECT_HANDLE params = session.FindOne(named);
        theParent.Send({});
        const Bytes cipher = FromHex(theParent.Receive().at(0));
        EXPECT_EQ(C_DestroyObject(session, params), CKR_FUNCTION_FAILED);
        EXPECT_EQ(session.Create(GostParams(11, SBox(6))).rv, CKR_TEMPLATE_INCONSISTENT);
        const CK_OBJECT_HANDLE key = session.FindOne({{CKA_CLASS, CKO_SECRET_KEY}});
        Must(session.Create(GostParams(12, SBox(6))).rv);
        for (const Bytes& sbox : {SBoxValue(Bytes(64)), SBoxName(12)}) {
            EXPECT_EQ(session.Set(key, {{CKA_GOST_SBOXES, sbox}}), CKR_ATTRIBUTE_READ_ONLY);
            EXPECT_EQ(session.Copy(key, {{CKA_GOST_SBOXES, sbox}}).rv, CKR_ATTRIBUTE_READ_ONLY);
        }
        EXPECT_EQ(*session.Encrypt(CKM_GOST28147_ECB, key, block), cipher);
        Must(C_Finalize(nullptr));
        theParent.Send({});
        return !testing::Test::HasFailure();
    });
    Initialize();
    Session session = *Session::Open();
    Must(session.Login());
    Must(session.Create(GostParams(11, SBox(5))).rv);
    channel.Send({});
    channel.Receive();
    const CK_OBJECT_HANDLE key = *session.Create(GostKey(Bytes(32, 0x5A), 11));
    const Bytes cipher = *session.Encrypt(CKM_GOST28147_ECB, key, block);
    channel.Send({ToHex(cipher)});
    channel.Receive();
    AdvanceClock(kRevisionExpiry);
    EXPECT_EQ(*session.Encrypt(CKM_GOST28147_ECB, key, block), cipher);
    Must(C_Finalize(nullptr));
    Initialize();
    session = *Session::Open();
    Must(session.Login());
    EXPECT_EQ(*session.Encrypt(CKM_GOST28147_ECB, session.FindOne({{CKA_CLASS, CKO_SECRET_KEY}}), block), cipher);
    Must(C_Finalize(nullptr));
    EXPECT_TRUE(channel.AwaitChild()) << "the other process failed";
}

// The other process destroys a key and its parameters, and makes a new key under the same name with another S-box,
// which lands in the same files. This process takes in the new key as the other holds it.
TEST_F(TwoProcesses, ComputeAlikeUnderAKeyThatTheOtherMadeAnewInTheSameFiles) {
    const Bytes block(8);
    const Template safe{{CKA_SENSITIVE, true}, {CKA_EXTRACTABLE, false}, {CKA_GOST_SBOXES, SBoxName(11)}};
    Channel channel([&](Channel& theParent) {
        theParent.Receive();
        Initialize();
        const Session session = *Session::Open();
        Must(session.Login());
        Must(C_DestroyObject(session, session.FindOne({{CKA_CLASS, CKO_SECRET_KEY}})));
        Must(C_DestroyObject(session, session.FindOne(GostParams(11, SBox(5)).Without(CKA_GOST_SBOXES))));
        Must(session.Create(GostParams(11, SBox(6))).rv);
        const CK_OBJECT_HANDLE key = *session.GenerateKey(CKM_GOST28147_KEY_GEN, safe);
        const Bytes cipher = *session.Encrypt(CKM_GOST28147_ECB, key, block);
        Must(C_Finalize(nullptr));
        theParent.Send({ToHex(cipher)});
        return !testing::Test::HasFailure();
    });
    Initialize();
    const Session session = *Session::Open();
    Must(session.Login());
    Must(session.Create(GostParams(11, SBox(5))).rv);
    const CK_OBJECT_HANDLE key = *session.GenerateKey(CKM_GOST28147_KEY_GEN, safe);
    Must(session.Encrypt(CKM_GOST28147_ECB, key, block).rv);
    channel.Send({});
    const Bytes cipher = FromHex(channel.Receive().at(0));
    AdvanceClock(kRevisionExpiry);
    EXPECT_EQ(*session.Encrypt(CKM_GOST28147_ECB, session.FindOne({{CKA_CLASS, CKO_SECRET_KEY}}), block), cipher);
    Must(C_Finalize(nullptr));
    EXPECT_TRUE(channel.AwaitChild()) << "the other process failed";
}

TEST_F(TwoProcesses, SeeNoHistoryOfAKeyWhoseValueTheOtherGave) {
    const Template safe{{CKA_SENSITIVE, true}, {CKA_EXTRACTABLE, false}};
    const Template given{{CKA_LABEL, "given"}, {CKA_VALUE, Bytes(32, 0x5A)}};
    Channel channel([&](Channel& theParent) {
        theParent.Receive();
        Initialize();
        const Session session = *Session::Open();
        Must(session.Login());
        const Handles withoutHistory = *session.Find({{CKA_CLASS, CKO_SECRET_KEY},
                                                      {CKA_ALWAYS_SENSITIVE, false},
                                                      {CKA_NEVER_EXTRACTABLE, false},
                                                      {CKA_LOCAL, false}});
        EXPECT_EQ(withoutHistory, *session.Find({{CKA_LABEL, "given"}}));
        EXPECT_EQ(withoutHistory.size(), 2U);
        Must(C_Finalize(nullptr));
        return !testing::Test::HasFailure();
    });
    Initialize();
    const Session session = *Session::Open();
    Must(session.Login());
    Must(session.Set(*session.GenerateKey(CKM_GOST28147_KEY_GEN, safe), given));
    Must(session.Copy(*session.GenerateKey(CKM_GOST28147_KEY_GEN, safe), given).rv);
    Must(C_Finalize(nullptr));
    channel.Send({});
    EXPECT_TRUE(channel.AwaitChild()) << "the other process failed";
}

// pcscd answers SCARD_W_REMOVED_CARD on every connection to a token that has gone. Each process hears of it once, in
// the first call that asks anything of the token, and its sessions are gone from then on.
TEST_F(TwoProcesses, HearOfAPulledTokenOnceAndThenFindTheirSessionsEnded) {
    // More than the module keeps in its pool of random bytes, so that the call asks the token.
    constexpr CK_ULONG kFromTheToken = 64;
    const auto expectTheRemovalOnce = [](const Session& theSession) {
        EXPECT_EQ(GenerateRandom(theSession, kFromTheToken).rv, CKR_DEVICE_REMOVED);
        EXPECT_EQ(GenerateRandom(theSession, kFromTheToken).rv, CKR_SESSION_HANDLE_INVALID);
        EXPECT_EQ(GetTokenInfo().rv, CKR_TOKEN_NOT_PRESENT);
    };
    Channel channel([&](Channel& theParent) {
        Initialize();
        const Session session = *Session::Open();
        Must(session.Login());
        theParent.Send({});
        theParent.Receive();
        expectTheRemovalOnce(session);
        Must(C_Finalize(nullptr));
        return !testing::Test::HasFailure();
    });
    Initialize();
    const Session session = *Session::Open();
    Must(session.Login());
    channel.Receive();
    ASSERT_EQ(SetTokenPresent(false), 0U);
    channel.Send({});
    expectTheRemovalOnce(session);
    EXPECT_TRUE(channel.AwaitChild()) << "the other process failed";
    ASSERT_EQ(SetTokenPresent(true), 0U);
    EXPECT_EQ(StateOf(*Session::Open()), CKS_RW_PUBLIC_SESSION);
    Must(C_Finalize(nullptr));
}

// pcscd refuses a request for a reader attribute at once while another application holds a transaction, where every
// other call waits for its end. A module that took that for a foreign reader would find no PIN on its token.
TEST_F(TwoProcesses, LogInWhileTheOtherKeepsTakingTransactions) {
    constexpr int kLogins = 15;
    Channel channel([](Channel& theParent) {
        sim::Client client;
        if (client.Connect() != 0) return false;
        const Bytes readSerial = sim::Apdu(0x10, sim::Fields().U8(1));
        for (bool isFirst = true; !theParent.HasMessage(); isFirst = false) {
            client.Begin();
            client.Send(readSerial);
            client.End();
            if (isFirst) theParent.Send({});
        }
        return true;
    });
    channel.Receive();
    for (int login = 0; login < kLogins; ++login) {
        Initialize();
        EXPECT_EQ((*Session::Open()).Login(), CKR_OK) << "login " << login;
        Must(C_Finalize(nullptr));
    }
    channel.Send({});
    EXPECT_TRUE(channel.AwaitChild()) << "the other process failed";
}

}  // namespace
}  // namespace test
