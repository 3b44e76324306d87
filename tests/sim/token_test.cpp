// The simulated token's framing, PINs, access rules and files.
#include <string>

#include "tests/common/known_answers.h"
#include "tests/sim/token_fixture.h"

namespace sim {
namespace {

using enum Status;
using test::FromHex;

TEST(BlankToken, AnswersOnlyWellFormedApdus) {
    const std::pair<const char*, const char*> cases[] = {
        {"81000000 03 011007 001605", "0100 04 00000f04 9000"},
        {"81000000 03 011008 001605", "0100 04 00000000 9000"},
        {"81000000 05 013b02abcd 001605", "0100 02abcd 9000"},
        {"81000000 04 01340141 001605", "0123 9000"},  // no PIN is built in
        {"81000000 04 01350141 001605", "0123 9000"},
        {"81000000 03 011002 001605", "0115 9000"},
        {"81000000 02 0177 001605", "0105 9000"},
        {"81000000 02 0110 001605", "0127 9000"},
        {"81000000 04 01100700 001605", "0127 9000"},
        {"80000000 03 011007 001605", "6700"},
        {"81000000 03 021007 001605", "6700"},
        {"81000000 04 011007 001605", "6700"},
        {"81000000 03 011007 000516", "6700"},
        {"81000000 000300 011007 001605", "6700"},
        {"-", "6700"},
    };
    Token token;
    for (const auto& [apdu, answer] : cases) EXPECT_EQ(token.Process(FromHex(apdu)), FromHex(answer)) << apdu;
}

TEST_F(LoggedInToken, PinsChangeOnlyForWhoeverKnowsThemAndAreNotKept) {
    EXPECT_EQ(Try(0x30, Initialisation("guess")), kWrongPin);
    EXPECT_EQ(Try(0x31, Pin("user secret").U8Prefixed(Text("mine"))), kWrongPin);
    EXPECT_EQ(Try(0x32, Pin("user secret").U8Prefixed(Text("mine"))), kWrongPin);
    EXPECT_EQ(Try(0x33, Pin("so secret").U8Prefixed(Text("mine")).U8Prefixed(Bytes(32))), kWrongPin);
    EXPECT_EQ(Try(0x33, Pin("user secret").U8Prefixed(Text("mine")).U8Prefixed(Bytes(31))), kBadLength);

    Ok(0x32, Pin("so secret").U8Prefixed(Text("same secret")));
    Ok(0x33, Pin("user secret").U8Prefixed(Text("same secret")).U8Prefixed(Bytes(32)));
    for (const uint8_t check : {0x34, 0x35}) Ok(check, Pin("same secret"));
    EXPECT_EQ(Try(0x35, Pin("user secret")), kWrongPin);

    const Memory& memory = token_.GetMemory();
    EXPECT_NE(memory.soPin.hash, memory.userPin.hash);
    const Bytes image = memory.Serialise();
    EXPECT_EQ(std::string(image.begin(), image.end()).find("secret"), std::string::npos);
}

TEST_F(LoggedInToken, ANewUserPinErasesThePrivateFilesAndInitialisingErasesAll) {
    auto& files = token_.GetMemory().files;
    files = {{0, {1}}, {127, {2}}, {128, {3}}, {240, {4}}};
    Ok(0x31, Pin("so secret").U8Prefixed(Text("another")));
    EXPECT_EQ(files, (std::map<uint8_t, Bytes>{{0, {1}}, {127, {2}}}));
    EXPECT_EQ(Ok(0x3A, S()), FromHex("00000000"));
    EXPECT_EQ(Ok(0x10, Fields().U8(8)), FromHex("04 00030000"));

    Ok(0x30, Initialisation("so secret"));
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(Ok(0x10, Fields().U8(8)), FromHex("04 00010000"));
    EXPECT_EQ(Try(0x3A, S()), kNoSuchSession);
}

TEST_F(LoggedInToken, ALoginServesOnlyItsOwnSession) {
    token_.GetMemory().files = {{127, {7}}, {128, {8}}};
    EXPECT_EQ(Ok(0x3A, S()), FromHex("02000000"));
    const Fields first = S();
    session_ = Ok(0x36);

    EXPECT_EQ(Try(0x38, S().U8Prefixed(Text("so secret"))), kWrongPin);
    EXPECT_EQ(Ok(0x03, S().U8(127)), FromHex("0100"));
    EXPECT_EQ(Ok(0x05, S().U8(127).U16(0).U8(1)), Bytes{7});
    for (const uint8_t command : {0x03, 0x05}) EXPECT_EQ(Try(command, S().U8(128)), kNotLoggedIn);
    for (const uint8_t command : {0x01, 0x02, 0x04, 0xA1, 0xA2, 0xA4, 0xA7, 0xA9, 0xB0}) {
        EXPECT_EQ(Try(command, S().U8(127)), kNotLoggedIn) << int{command};
    }

    EXPECT_EQ(Ok(0xA1, Fields(first).U8(20).U8(0)).size(), 20U);
    Ok(0x39, first);
    EXPECT_EQ(Try(0xA1, Fields(first).U8(20).U8(0)), kNotLoggedIn);
}

TEST_F(LoggedInToken, SessionsAreFinite) {
    while (token_.SessionCount() < Token::kMaxSessions) Ok(0x36);
    EXPECT_EQ(Try(0x36), kTooManySessions);
    Ok(0x37, S());
    EXPECT_EQ(Try(0x37, S()), kNoSuchSession);
    Ok(0x36);
}

TEST_F(LoggedInToken, FilesGrowUntilTheMemoryIsFull) {
    const auto write = [&](size_t offset, const char* text) {
        return Try(0x04, S().U8(1).U16(offset).U8Prefixed(Text(text)));
    };
    token_.GetMemory().capacity = 6;
    EXPECT_EQ(write(0, "abcd"), kFileNotFound);
    Ok(0x01, S().U8(1));
    EXPECT_EQ(Try(0x01, S().U8(1)), kFileExists);
    EXPECT_EQ(Try(0x01, S().U8(241)), kBadIndex);
    EXPECT_EQ(write(0, "abcd"), kOk);
    EXPECT_EQ(write(3, "DEFG"), kMemoryFull);
    EXPECT_EQ(write(4, "EF"), kOk);
    EXPECT_EQ(write(0, "A"), kOk);
    EXPECT_EQ(write(65535, "x"), kBadLength);
    EXPECT_EQ(Ok(0x05, S().U8(1).U16(0).U8(6)), Text("AbcdEF"));
    EXPECT_EQ(Try(0x05, S().U8(1).U16(1).U8(6)), kBadLength);
    EXPECT_EQ(Try(0xA2, S().U8(9).U8(180)), kMemoryFull);
    Ok(0x02, S().U8(1));
    EXPECT_EQ(Try(0x02, S().U8(1)), kFileNotFound);
}

TEST_F(LoggedInToken, KeysNeverReachAFileThatCanBeRead) {
    EXPECT_EQ(Try(0xA2, S().U8(9).U8(179)), kBadIndex);
    Ok(0xA2, S().U8(9).U8(180));
    EXPECT_EQ(Try(0x05, S().U8(180).U16(0).U8(1)), kForbidden);
    EXPECT_EQ(Try(0x04, S().U8(180).U16(0).U8Prefixed(Bytes{1})), kForbidden);
    Ok(0x02, S().U8(180));
    EXPECT_EQ(Try(0xA4, S().U8(180).U16Prefixed(Bytes(32))), kFileNotFound);
}

}  // namespace
}  // namespace sim
