// Buffers, decoders and checked conversions.
#include <gmock/gmock.h>

#include "pel2/pel/buffer_dynamic.h"
#include "pel2/pel/buffer_shifting.h"
#include "pel2/pel/conversions.h"
#include "pel2/pel/encoding.h"
#include "pel2/pel/exception.h"

namespace {

using pel::AsBytes;

// Checks byte buffers, hexadecimal and base64 decoders, the shifting cursor and narrowing
// conversions, largely at their limits. Decoders and cursor report by return code, 0 for success,
// while Resize and the conversions throw. A recurring rule is that failure changes nothing: a
// buffer preset to "old" still holds it after refused text, and a cursor stays where it was.
struct Decoding {
    const char* text;
    const char* bytes;  // Null when the text is refused.
};

TEST(Decoders, ReadHexadecimal) {
    // White space may come between pairs but not inside one, and a lone digit is refused. Two
    // spaces decode to nothing, yet one space or an empty text is refused.
    const Decoding kCases[] = {{"4a 4B\r\n", "JK"}, {"\t41\n", "A"},   {"  ", ""},      {"", nullptr},
                               {" ", nullptr},      {"ABC", nullptr},  {"zz", nullptr}, {"0 A", nullptr},
                               {"-1", nullptr},     {"41 4", nullptr}, {"0x", nullptr}};
    for (const auto& [text, bytes] : kCases) {
        pel::BufferDynamic buffer(AsBytes("old"));
        EXPECT_EQ(buffer.AssignHex(text), bytes != nullptr ? 0U : 13U) << text;
        EXPECT_EQ(buffer.AsString(), bytes != nullptr ? bytes : "old") << text;
    }
}

TEST(Decoders, ReadBase64) {
    // Padding ends only its own group, so QQ==QUJD gives A and then ABC. Without padding, two
    // characters left over are dropped, as in QUJDRA, but three are refused. Line breaks are
    // skipped; a tab is not.
    const Decoding kCases[] = {{"QUJD", "ABC"},
                               {"QUJDRA==", "ABCD"},
                               {"Zm9v\r\nYmE=\n", "fooba"},
                               {"+/+/", "\xFB\xFF\xBF"},
                               {"QUJDRA", "ABC"},
                               {"QQ==QUJD", "AABC"},
                               {"QU\n", ""},
                               {"", ""},
                               {"QUJ\n", nullptr},
                               {"=QUJ", nullptr},
                               {"QU=J", nullptr},
                               {"QUJD\tQUJD", nullptr}};
    for (const auto& [text, bytes] : kCases) {
        pel::BufferDynamic buffer(AsBytes("old"));
        EXPECT_EQ(buffer.AssignBase64(text, pel::StringLength(text)), bytes != nullptr ? 0U : 13U) << text;
        EXPECT_EQ(buffer.AsString(), bytes != nullptr ? bytes : "old") << text;
    }
}

TEST(Decoders, StayInsideTheOutput) {
    std::vector<uint8_t> output(2);
    size_t size = output.size();
    // Three bytes do not fit into two. The hexadecimal decoder answers 13, as for bad text, and
    // base64 answers 122.
    EXPECT_EQ(pel::DecodeHex("010203", size, output.data()), 13U);
    EXPECT_EQ(pel::DecodeBase64("QUJD", 4, size, output.data()), 122U);
    EXPECT_EQ(size, 2U);
}

TEST(HexText, IsGrouped) {
    const auto bytes = AsBytes("\x01\xAB\xCD");
    EXPECT_EQ(pel::BufferToHexString(bytes), "01ABCD");
    EXPECT_EQ(pel::BufferToHexString(bytes, 2), "01AB CD");
    // One byte to a group and two groups to a line; here a space follows the last group of a line
    // too.
    EXPECT_EQ(pel::BufferToHexString(bytes, 1, 2, "|"), "01 AB |CD ");
}

TEST(BufferStatic, TakesOnlyItsOwnSize) {
    pel::BufferStatic<3> buffer;
    ASSERT_EQ(buffer.AssignBase64("QUJD", 4), 0U);
    // The size must be exactly three: two, four and one byte are refused, and ABC stays.
    EXPECT_EQ(buffer.AssignString("ab"), 122U);
    EXPECT_EQ(buffer.AssignHex("01020304"), 122U);
    EXPECT_EQ(buffer.AssignBase64("QQ==", 4), 122U);
    EXPECT_EQ(buffer.AsString(), "ABC");
}

TEST(BufferDynamic, CopiesItsBytesAndMayBeAssignedFromItself) {
    pel::BufferDynamic buffer(AsBytes("abcdef"));
    pel::BufferDynamic copy = buffer;
    EXPECT_TRUE(copy == buffer);
    copy.Fill('x');
    EXPECT_FALSE(copy == buffer);

    buffer = pel::ByteView(buffer);
    // The source lies inside the buffer's own memory, so its bytes must be saved before that
    // memory is freed or overwritten.
    buffer = pel::ByteView(buffer).subspan(2);
    EXPECT_EQ(buffer.AsString(), "cdef");
    buffer.Resize(2);
    EXPECT_EQ(buffer.AsString(), "cd");
    buffer.Resize(0);
    EXPECT_EQ(buffer.data(), nullptr);
}

TEST(BufferDynamic, KeepsItsBytesWhenMemoryIsRefused) {
    pel::BufferDynamic buffer(AsBytes("abc"));
    // No allocator can grant this much, and the old bytes must not be given up before the new
    // memory is there.
    EXPECT_EQ(buffer.Alloc(SIZE_MAX / 4), 0x8009000EU);
    EXPECT_EQ(buffer.Realloc(SIZE_MAX / 4), 0x8009000EU);
    EXPECT_THROW(buffer.Resize(SIZE_MAX / 4), pel::Exception);
    EXPECT_EQ(buffer.AsString(), "abc");
}

TEST(BufferShifting, DoesNotMoveWhenTooLittleIsLeft) {
    pel::BufferShifting cursor(AsBytes("\x01\x02\x03\x04\x05"));
    uint16_t word = 0;
    uint32_t number = 0;
    EXPECT_EQ(cursor.ReadUInt16(word), 0U);
    // The low byte comes first, so 01 02 reads as 0x0201. Three bytes remain, too few for the two
    // calls below, which need four.
    EXPECT_EQ(word, 0x0201);
    EXPECT_EQ(cursor.ReadUInt32(number), 122U);
    EXPECT_EQ(cursor.Skip(4), 122U);
    EXPECT_EQ(cursor.AsString(), "\x03\x04\x05");

    // Without memory the cursor only counts: room for one byte takes one write, and the pointer
    // stays null.
    pel::BufferShifting counter(1, nullptr);
    EXPECT_EQ(counter.WriteUInt8(1), 0U);
    EXPECT_EQ(counter.WriteUInt8(1), 122U);
    EXPECT_EQ(counter.data(), nullptr);
}

TEST(Conversions, RefuseWhatDoesNotFit) {
    const auto throws = [](const char* text) { return testing::ThrowsMessage<qor::Exception>(testing::StrEq(text)); };
    EXPECT_EQ(qor::SizeToULong(0xFFFFFFFF), 0xFFFFFFFFU);
    // This and the values below are the first too big for their types, with unsigned long held to
    // 32 bits.
    EXPECT_THAT([] { qor::SizeToULong(0x100000000); }, throws("Size 4294967296 too big for unsigned long"));
    EXPECT_THAT([] { qor::SizeToUShort(0x10000); }, throws("Size 65536 too big for unsigned short"));
    EXPECT_THAT([] { qor::CheckedIntFromSize(0x80000000); }, throws("Size 2147483648 too big for int"));
    EXPECT_THAT([] { qor::ULongToUShort(65536); }, throws("Unsigned long 65536 too big for unsigned short"));
}

}  // namespace
