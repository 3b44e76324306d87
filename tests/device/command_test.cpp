// The wire format, pinned with literal bytes, and what becomes of answers that break it.
#include <algorithm>
#include <functional>

#include "device/media_ul_sc.h"
#include "tests/device/scripted_service.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

// Pins the bytes that device commands put on the wire and the codes returned for good, refused and
// broken answers. A test queues answers as hexadecimal text in script, calls the token, and
// compares the recorded APDUs with literals wrapped by Apdu. The fixture shares one output buffer
// and one length among the calls of a test. Length goes in as the capacity and comes out as the
// size, so a test must know what the previous call left in it.
constexpr uint32_t kBadLength = 0x80090004;

class CommandTest : public ScriptedTest {
public:
    CommandTest() {
        // The same byte that Apdu puts in place of S, so an expected command matches only if the
        // session was sent whole.
        session.fill(0x5E);
        token.SetSmartcardCtx(7);
    }

    /// An APDU from its Lc and body, in which S stands for the device session.
    static Bytes Apdu(std::string theText) {
        if (const size_t at = theText.find('S'); at != std::string::npos) theText.replace(at, 1, Repeat("5E", 32));
        // The text must begin with its own Lc. For Sign(b) that is 27: two command bytes, 32 of
        // session, one for the key and four for the data with its length, 39 in all.
        return FromHex("81 00 00 00" + theText + "00 16 05");
    }

    // Valid only while length is no more than the 512 bytes of the buffer. After a call that
    // reports a larger size, this would read past the end.
    Bytes Output() const { return {output.begin(), output.begin() + static_cast<ptrdiff_t>(length)}; }
    uint32_t Sign(pel::ByteView theData) {
        return token.GenerateSignature(session, 180, theData, output.data(), &length);
    }

    DeviceSession session{};
    // Starts as zeros, which lets tests prove with Each(0) that a refused call wrote nothing.
    Bytes output = Bytes(512);
    // Initialised from output, so it must stay declared after it.
    size_t length = output.size();
    // The three arguments differ in length and content, so a swapped argument or a wrong length
    // prefix shows in the bytes.
    const Bytes a{0xA1};
    const Bytes b{0xB1, 0xB2};
    const Bytes c{0xC1, 0xC2, 0xC3};
};

TEST_F(CommandTest, EveryCommandHasItsBytes) {
    MediaUlSC media;
    media.SetSmartcardCtx(7);
    uint8_t* const out = output.data();
    const EParamSet type = EParamSet::kDstu257;
    // A null result means that the output is not checked, while an empty string demands an output
    // of no bytes, as for Decrypt with the payload 0000.
    const struct {
        std::function<uint32_t()> call;
        const char* command;
        std::string payload = "";
        const char* result = nullptr;
    } cases[] = {
        {[&] { return token.ReadInfo(InfoTag::kModel, out, &length); }, "03 01 10 03", "02 4142", "4142"},
        {[&] { return media.WriteInfo(InfoTag::kLabel, b); }, "06 01 11 00 02B1B2"},
        {[&] { return token.InitializeSO(a, b, c); }, "0B 01 30 01A1 02B1B2 03C1C2C3"},
        {[&] { return token.InitPin(a, b); }, "07 01 31 01A1 02B1B2"},
        {[&] { return token.ChangePin(a, b); }, "07 01 32 01A1 02B1B2"},
        {[&] { return token.ChangePinExt(a, b, {}); }, "08 01 33 01A1 02B1B2 00"},
        {[&] { return token.LoginSo(b); }, "05 01 34 02B1B2"},
        {[&] { return token.VerifyUserPassword(b); }, "05 01 35 02B1B2"},
        {[&] { return token.ClearDevSession(session); }, "22 01 37 S"},
        {[&] { return token.LoginUser(session, b); }, "25 01 38 S 02B1B2"},
        {[&] { return token.Logout(session); }, "22 01 39 S"},
        {[&] { return media.SendReceive(a, out, &length); }, "04 01 3B 01A1", "01 77", "77"},
        {[&] { return token.CreateFile(session, 9, 1000); }, "23 01 01 S 09"},
        {[&] { return token.DeleteFile(session, 9); }, "23 01 02 S 09"},
        {[&] { return token.WriteFile(session, 9, 0x1234, b); }, "28 01 04 S 09 3412 02B1B2"},
        {[&] {
             // The assignment both asks for three bytes and sets length, which UserRandom is not
             // given, so that Output() afterwards covers exactly those three.
             return token.UserRandom(session, {out, length = 3}, b);
         },
         "26 01 A1 S 03 02B1B2", "717273", "717273"},
        {[&] { return token.GenerateKeyPair(session, type, 180, out, &length); }, "24 01 A2 S 0B B4", "0100 77", "77"},
        {[&] { return Sign(b); }, "27 01 A4 S B4 0200B1B2", "0200 7172", "7172"},
        {[&] { return token.VerifySignature(session, type, a, b, c); }, "2F 01 A5 S 0B 0100A1 0200B1B2 0300C1C2C3"},
        {[&] { return token.DeriveKey(session, 180, a, true, b, 0x01020304, c, out, &length); },
         "34 01 A7 S B4 0100A1 01 0200B1B2 04030201 0300C1C2C3", "0100 77", "77"},
        {[&] { return token.Encrypt(session, EParamSet::kRsa512, a, b, out, &length); },
         "2A 01 A8 S 0D 0100A1 0200B1B2", "0100 77", "77"},
        {[&] { return token.Decrypt(session, 180, b, out, &length); }, "27 01 A9 S B4 0200B1B2", "0000", ""},
        {[&] { return token.LoadKey(session, type, b, 180); }, "28 01 B0 S 0B 0200B1B2 B4"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.command);
        // Clears the recorded APDUs, so that ElementsAre sees this case's command alone.
        script = {};
        script.answers = {"01 00" + test.payload + "90 00"};
        length = output.size();
        EXPECT_EQ(test.call(), 0U);
        EXPECT_THAT(script.apdus, ElementsAre(Apdu(test.command)));
        if (test.result) {
            EXPECT_EQ(Output(), FromHex(test.result));
        }
    }
}

TEST_F(CommandTest, TheSessionThatTheTokenGivesIsSentBack) {
    script.answers = {"01 00" + Repeat("5E", 32) + "90 00", "01 00 02000080 90 00"};
    // Starts as zeros, so the session bytes in the second command can only have come from the
    // first answer.
    DeviceSession opened{};
    uint32_t state = 0;
    EXPECT_EQ(token.OpenDevSession(opened), 0U);
    EXPECT_EQ(token.ReadDeviceLogged(opened, state), 0U);
    // Numbers travel low byte first: 02000080 is read as 0x80000002.
    EXPECT_EQ(state, 0x80000002);
    EXPECT_THAT(script.apdus, ElementsAre(FromHex("81 00 00 00 02 01 36 00 16 05"), Apdu("22 01 3A S")));
}

TEST_F(CommandTest, LcGrowsToThreeBytesLowFirstUpToAFullBuffer) {
    // The body is 37 bytes longer than the data. 218 makes 255, the last Lc of one byte; 219 makes
    // 256, sent as a zero and then 0001; 1263 makes 1300, or 0x0514, sent as 00 1405.
    for (const size_t size : {218, 219, 1263}) Sign(Bytes(size, 0xDD));
    EXPECT_THAT(script.apdus, ElementsAre(Apdu("FF 01 A4 S B4 DA00" + Repeat("DD", 218)),
                                          Apdu("000001 01 A4 S B4 DB00" + Repeat("DD", 219)),
                                          Apdu("001405 01 A4 S B4 EF04" + Repeat("DD", 1263))));
}

TEST_F(CommandTest, WhatCannotBeFramedIsNeverSent) {
    // One byte more than the longest data accepted in the test above.
    EXPECT_EQ(Sign(Bytes(1264)), kBadLength);
    // Cut to 16 bits this length would be 10 and would pass, so the check must come before any
    // narrowing.
    EXPECT_EQ(Sign(Bytes(65536 + 10)), kBadLength);
    // Each part would fit alone; it is their sum that is too long.
    EXPECT_EQ(token.VerifySignature(session, EParamSet::kRsa2048, Bytes(500), Bytes(500), Bytes(500)), kBadLength);
    // A password has a length prefix of one byte, so 256 is refused here and 255 is accepted
    // below.
    EXPECT_EQ(token.LoginUser(session, Bytes(256)), kBadLength);
    // The end of the write counts, not just its start: 65136 + 400 is 65536, one more than the
    // last end accepted below.
    EXPECT_EQ(token.WriteFile(session, 1, 65535 - 399, Bytes(400)), kBadLength);
    // Adding the two bytes of data to this offset would wrap round to 1, so a plain sum could not
    // catch it.
    EXPECT_EQ(token.WriteFile(session, 1, SIZE_MAX, b), kBadLength);
    EXPECT_EQ(token.UserRandom(session, {output.data(), 193}, {}), 122U);
    EXPECT_EQ(token.UserRandom(session, {}, Bytes(193)), 122U);
    EXPECT_EQ(token.GenerateSignature(session, 180, a, output.data(), nullptr), 6U);
    // Must stand before the two accepted calls below, which do send.
    EXPECT_THAT(script.apdus, IsEmpty());

    EXPECT_EQ(token.LoginUser(session, Bytes(255)), 0U);
    EXPECT_EQ(token.WriteFile(session, 1, 65535 - 400, Bytes(400)), 0U);
}

TEST_F(CommandTest, AnswersAreCheckedFromTheOutsideIn) {
    // The status word at the end is judged first: 0120 6100 gives 22, although 0120 with 9000 has
    // a code of its own. Then the first byte must be 01, and only after that does the second byte
    // choose the result. Answers too short for these parts give 31, and so do the second bytes 08
    // and FF.
    const std::pair<const char*, uint32_t> cases[] = {
        {"", 31},
        {"90", 31},
        {"9000", 31},
        {"01 9000", 31},
        {"6A82", 22},
        {"0100 9001", 22},
        {"0120 6100", 22},
        {"0200 9000", 22},
        {"0100 9000", 0},
        {"0101 9000", 234},
        {"0112 9000", 0x80090006},
        {"0120 9000", 0x8010002A},
        {"0129 9000", 1312},
        {"0130 9000", 1365},
        {"0167 9000", 112},
        {"016A 9000", 80},
        {"0108 9000", 31},
        {"01FF 9000", 31},
    };
    for (const auto& [answer, code] : cases) {
        script.answers = {answer};
        EXPECT_EQ(token.Logout(session), code) << answer;
    }
}

TEST_F(CommandTest, TransportFaultsAreNotTakenForTheTokensAnswer) {
    // ReadFile reports a missing file as 2, and DeleteFile treats a missing file as success. A 2
    // from the transport must therefore come out as a different code, here 1617, while the other
    // code passes unchanged.
    script.results["transmit"] = {2, 0x80100068};
    EXPECT_EQ(token.DeleteFile(session, 1), 1617U);
    EXPECT_EQ(token.DeleteFile(session, 1), 0x80100068);

    script.claimedLength = 1303;
    EXPECT_EQ(token.Logout(session), 31U);
    EXPECT_EQ(token.GetAttrib(0x10100, output.data(), &length), 31U);
    // The refused GetAttrib must leave the caller's length as it was.
    EXPECT_EQ(length, output.size());
}

TEST_F(CommandTest, APayloadIsBelievedOnlyAsFarAsItGoes) {
    // One answer for each call below, in the same order. The first declares three bytes and brings
    // two, the second declares 65535 and brings none, and the third is too short to hold a
    // two-byte length.
    script.answers = {"0100 0300 7172 9000",
                      "0100 FFFF 9000",
                      "0100 03 9000",
                      "0100 06 4142434445 9000",
                      "0100 04 4142434445 9000",
                      "0100" + Repeat("5E", 31) + "9000",
                      "0100 71 9000"};
    EXPECT_EQ(Sign(a), 122U);
    // Even a call that only asks for the size must not pass on a length that the answer does not
    // bear out.
    EXPECT_EQ(token.Decrypt(session, 180, a, nullptr, &length), 122U);
    EXPECT_EQ(Sign(a), 122U);
    EXPECT_EQ(token.ReadInfo(InfoTag::kLabel, output.data(), &length), 31U);
    // Surplus is refused like shortage: the answer declares four bytes and brings five.
    EXPECT_EQ(token.ReadInfo(InfoTag::kLabel, output.data(), &length), 31U);
    EXPECT_EQ(token.OpenDevSession(session), 122U);
    EXPECT_EQ(token.UserRandom(session, {output.data(), 2}, {}), 122U);
    // None of the refused calls may have changed the length or written part of an answer.
    EXPECT_EQ(length, output.size());
    EXPECT_THAT(output, Each(0));
}

TEST_F(CommandTest, AShortOrAbsentOutputLearnsTheSize) {
    script.answers.assign(3, "0100 0300 717273 9000");
    // With no output buffer the call succeeds and reports the size alone.
    EXPECT_EQ(token.GenerateSignature(session, 180, a, nullptr, &length), 0U);
    EXPECT_EQ(length, 3U);
    length = 2;
    EXPECT_EQ(Sign(a), 122U);
    EXPECT_THAT(output, Each(0));
    // Length is deliberately not reset. This call can succeed only because the refused one raised
    // it from 2 to the size needed.
    EXPECT_EQ(Sign(a), 0U);
    EXPECT_EQ(Output(), FromHex("717273"));
}

TEST_F(CommandTest, NoKeyIsMadeForAnOutputThatCannotTakeIt) {
    const std::pair<uint8_t, size_t> sizes[] = {{1, 64},  {3, 64}, {6, 135}, {7, 199},
                                                {8, 263}, {9, 54}, {12, 54}, {13, 71}};
    for (const auto& [type, size] : sizes) {
        // One byte short of what the type needs. The call must refuse, report the full size and
        // send nothing, because the size is known from the type before any key is made.
        length = size - 1;
        EXPECT_EQ(token.GenerateKeyPair(session, EParamSet{type}, 180, output.data(), &length), 122U);
        EXPECT_EQ(length, size);
        EXPECT_EQ(token.GenerateKeyPair(session, EParamSet{type}, 180, nullptr, &length), 0U);
    }
    // Types without a known size are refused outright, even though a buffer is given.
    for (const uint8_t type : {0, 4, 5, 14}) {
        EXPECT_EQ(token.GenerateKeyPair(session, EParamSet{type}, 180, output.data(), &length), 0x80090008);
    }
    length = 31;
    EXPECT_EQ(token.DeriveKey(session, 180, a, true, b, 1, c, output.data(), &length), 122U);
    EXPECT_EQ(length, 32U);
    EXPECT_THAT(script.apdus, IsEmpty());
}

TEST_F(CommandTest, FilesTravelInChunksUntilOneFails) {
    const std::string first = Repeat("11", 192);
    const std::string second = Repeat("22", 192);
    const std::string third = Repeat("33", 16);
    // The first answer is the file size, 9001 or 0x0190, which is 400 bytes. The reads that follow
    // take 192, 192 and 16, at offsets 0, 0x00C0 and 0x0180.
    script.answers = {"0100 9001 9000", "0100" + first + "9000", "0100" + second + "9000", "0100" + third + "9000"};
    EXPECT_EQ(token.ReadFile(session, 9, output.data(), &length), 0U);
    EXPECT_EQ(Output(), FromHex(first + second + third));
    EXPECT_THAT(script.apdus, ElementsAre(Apdu("23 01 03 S 09"), Apdu("26 01 05 S 09 0000 C0"),
                                          Apdu("26 01 05 S 09 C000 C0"), Apdu("26 01 05 S 09 8001 10")));

    script = {};
    script.answers = {"0100 9000", "0167 9000", "0100 0102 9000"};
    // An empty write succeeds without sending anything, so the first scripted answer is left for
    // the next call.
    EXPECT_EQ(token.WriteFile(session, 9, 0, {}), 0U);
    // The chunk at 0x0100 is accepted and the one at 0x01C0 refused, so the last 16 bytes are
    // never sent.
    EXPECT_EQ(token.WriteFile(session, 9, 0x100, Output()), 112U);
    // The size answered is 0x0201, or 513, and length is still 400 from the read above. The call
    // stops after asking for the size and sends no read.
    EXPECT_EQ(token.ReadFile(session, 9, output.data(), &length), 122U);
    EXPECT_EQ(length, 513U);
    EXPECT_THAT(script.apdus, ElementsAre(Apdu("E6 01 04 S 09 0001 C0" + first), Apdu("E6 01 04 S 09 C001 C0" + second),
                                          Apdu("23 01 03 S 09")));
}

TEST_F(CommandTest, AMissingFileIsAFailureOnlyToReadIt) {
    bool exists = false;
    // An answer with 69 means that the file is missing. The first answer is an empty file, which
    // exists, and the second an error that must not be taken for absence.
    script.answers = {"0100 0000 9000", "0129 9000", "0169 9000", "0169 9000", "0169 9000", "0169 9000"};
    EXPECT_EQ(token.IsFileExists(session, 9, exists), 0U);
    EXPECT_TRUE(exists);
    EXPECT_EQ(token.IsFileExists(session, 9, exists), 1312U);
    EXPECT_EQ(token.IsFileExists(session, 9, exists), 0U);
    EXPECT_FALSE(exists);
    EXPECT_EQ(token.GetFileSize(session, 9, length), 0U);
    EXPECT_EQ(length, 0U);
    EXPECT_EQ(token.DeleteFile(session, 9), 0U);
    // Reading is the one operation here that turns the missing file into an error.
    EXPECT_EQ(token.ReadFile(session, 9, nullptr, &length), 2U);
}

TEST_F(CommandTest, NoSecretStaysInTheBuffers) {
    // The buffers must be wiped on both paths, after a good exchange and after a failed
    // transmission.
    for (const uint32_t transport : {0U, 0x80100068U}) {
        script.results["transmit"] = {transport};
        script.answers = {"0100 0200 7777 9000"};
        // The byte 0x77 fills the data sent and the plaintext answered but occurs nowhere in the
        // session, so any that is left in a buffer is a leftover of the secret.
        EXPECT_EQ(token.Decrypt(session, 180, Bytes(300, 0x77), output.data(), &length), transport);
        EXPECT_EQ(std::ranges::count(script.commandBuffer, 0x77), 0);
        EXPECT_EQ(std::ranges::count(script.responseBuffer, 0x77), 0);
    }
}

TEST_F(CommandTest, TokenInformationIsGatheredTagByTag) {
    const auto text = [](const auto& field) { return std::string(field.begin(), field.end()); };
    // The answers follow the order of the tags in the commands expected below: 00, 05, 03, 01, 07,
    // 08.
    script.answers = {"0100 01 4C 9000",       "0100 01 56 9000",
                      "0100 02 4D4D 9000",     "0100 10" + Repeat("31", 16) + "9000",
                      "0100 04 01020F04 9000", "0100 04 00020000 9000"};
    TokenInfoRecord record;
    EXPECT_EQ(token.ReadTokenInfo(record), 0U);
    EXPECT_THAT(script.apdus, ElementsAre(Apdu("03 01 10 00"), Apdu("03 01 10 05"), Apdu("03 01 10 03"),
                                          Apdu("03 01 10 01"), Apdu("03 01 10 07"), Apdu("03 01 10 08")));
    // Short texts are filled with spaces to the width of the field, 32 for label and manufacturer
    // and 16 for the model, with no terminating zero.
    EXPECT_EQ(text(record.label), "L" + Repeat(" ", 31));
    EXPECT_EQ(text(record.manufacturer), "V" + Repeat(" ", 31));
    EXPECT_EQ(text(record.model), "MM" + Repeat(" ", 14));
    EXPECT_EQ(text(record.serialNumber), Repeat("1", 16));
    // From the answer 01020F04 the last byte is the major number and the one before it the minor.
    EXPECT_EQ(record.hardwareMajor, 4);
    EXPECT_EQ(record.hardwareMinor, 15);
    EXPECT_FALSE(record.tokenInitialized);
    EXPECT_TRUE(record.userPinInitialized);

    // The model is the third tag read, so two empty texts come first and are accepted. Its 17
    // characters exceed the field of 16 and are refused rather than cut.
    script.answers = {"0100 00 9000", "0100 00 9000", "0100 11" + Repeat("4D", 17) + "9000"};
    EXPECT_EQ(token.ReadTokenInfo(record), 122U) << "a model too long for its field";
}

}  // namespace
