// That no secret is left in freed memory, and the helpers over bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "pel2/pel/encoding.h"
#include "support/byte_order.h"
#include "support/exception.h"
#include "support/safe_buffer.h"
#include "support/system.h"

namespace {

// Catches heap blocks at the moment they are freed and checks that the secret is no longer in
// them. A test stores a block's address in gWatched; the replaced free copies the start of that
// block to gLeftBehind and clears gWatched, which tells the test that the block is gone. The
// remaining tests cover byte order, big numbers, random bytes and module paths.
constexpr std::string_view kSecret = "a secret PIN 12";

std::atomic<const void*> gWatched = nullptr;
std::array<char, kSecret.size()> gLeftBehind;

}  // namespace

extern "C" void __real_free(void* theBlock);
// Takes the place of free when the linker is given --wrap=free, which also binds __real_free to
// the library's function. The copy must come before the real call, since the block may not be read
// afterwards. A watched block must hold at least the 15 bytes of kSecret.
extern "C" void __wrap_free(void* theBlock) {
    if (theBlock != nullptr && theBlock == gWatched) {
        std::copy_n(static_cast<const char*>(theBlock), gLeftBehind.size(), gLeftBehind.begin());
        gWatched = nullptr;
    }
    __real_free(theBlock);
}

namespace {

using pel::AsBytes;
using qor::SafeBuffer;

TEST(SafeBuffer, WipesEveryBlockThatItLetsGo) {
    const std::pair<const char*, std::function<void(SafeBuffer&)>> kWays[] = {
        {"destroyed", [](SafeBuffer&) {}},
        {"freed", [](SafeBuffer& buffer) { buffer.Free(); }},
        {"allocated anew", [](SafeBuffer& buffer) { buffer.Alloc(4); }},
        {"grown", [](SafeBuffer& buffer) { buffer.Resize(1 << 20); }},
        {"assigned", [](SafeBuffer& buffer) { buffer = AsBytes("other"); }},
        {"moved over", [](SafeBuffer& buffer) { buffer = SafeBuffer(3); }},
        {"moved into a plain buffer", [](SafeBuffer& buffer) { pel::BufferDynamic plain(std::move(buffer)); }},
        {"moved over a plain buffer", [](SafeBuffer& buffer) { pel::BufferDynamic() = std::move(buffer); }},
    };
    for (const auto& [name, letGo] : kWays) {
        {
            SafeBuffer buffer(AsBytes(kSecret));
            // The hook compares addresses, so data() has to be the very start of the heap block.
            gWatched = buffer.data();
            letGo(buffer);
        }
        // Without this stop, a block that was never freed would be judged by the bytes of the
        // round before.
        ASSERT_EQ(gWatched, nullptr) << name;
        const std::string_view left(gLeftBehind.data(), gLeftBehind.size());
        // The 15 bytes are judged as three groups of four and a tail of three: the groups may hold
        // neither the secret nor plain 0xAA, while the tail must be exactly 0xAA.
        for (size_t i = 0; i < 12; i += 4) {
            EXPECT_NE(left.substr(i, 4), kSecret.substr(i, 4)) << name;
            EXPECT_NE(left.substr(i, 4), "\xAA\xAA\xAA\xAA") << name;
        }
        EXPECT_EQ(left.substr(12), "\xAA\xAA\xAA") << name;
    }
}

TEST(SafeBuffer, KeepsWhatFitsAndLeavesTheHostsGeneratorAlone) {
    std::srand(7);
    const int expected = std::rand();
    // Seeding again makes the next rand() return expected, unless the buffer's own scrambling
    // draws from or reseeds the same generator.
    std::srand(7);
    SafeBuffer::SeedScramble(99);
    SafeBuffer buffer(AsBytes(kSecret));
    buffer.Resize(8);
    EXPECT_EQ(buffer.AsString(), "a secret");
    EXPECT_EQ(std::rand(), expected);
}

TEST(ByteOrder, PutsAndGetsNumbers) {
    using qor::ByteOrder;
    std::array<uint8_t, 6> bytes{};
    qor::PutUInt32InOrder(ByteOrder::kBigEndian, 0x01020304, bytes.data());
    qor::PutUInt16InOrder(ByteOrder::kLittleEndian, 0x0506, &bytes[4]);
    // An order value of 3 writes nothing, so the 01020304 put before survives; reading with it
    // gives 0.
    qor::PutUInt32InOrder(ByteOrder{3}, 0, bytes.data());
    EXPECT_EQ(pel::BufferToHexString(bytes), "010203040605");
    // Holds on a little-endian host only.
    EXPECT_EQ(qor::GetUInt32InOrder(ByteOrder::kHost, bytes.data()), 0x04030201U);
    EXPECT_EQ(qor::GetUInt16InOrder(ByteOrder::kBigEndian, bytes.data()), 0x0102);
    EXPECT_EQ(qor::GetUInt16InOrder(ByteOrder{3}, bytes.data()), 0);
}

TEST(ByteOrder, ReadsBigNumbers) {
    const auto number = [](const char* hex) {
        pel::BufferDynamic bytes;
        bytes.AssignHex(hex);
        return bytes;
    };
    EXPECT_EQ(qor::GetBigIntBitLength(number("0000")), 0U);
    EXPECT_EQ(qor::GetBigIntBitLength(number("00010001")), 17U);
    EXPECT_EQ(qor::GetUnsignedLLongFromBuffer(number("010001")), 65537U);
    // Nine bytes still fit because the first is zero; in the next case the leading 1 makes a
    // 65-bit number, which throws.
    EXPECT_EQ(qor::GetUnsignedLLongFromBuffer(number("00FFFFFFFFFFFFFFFF")), UINT64_MAX);
    EXPECT_THROW(qor::GetUnsignedLLongFromBuffer(number("010000000000000000")), qor::Exception);
}

TEST(System, GivesRandomBytesAndTheModulesFolder) {
    std::vector<uint8_t> bytes(100000);
    EXPECT_EQ(qor::GenerateSystemRandom(bytes.data(), bytes.size()), bytes.size());
    // Even chance gives about 390 zeros in 100000 bytes, so 1000 leaves room for luck but exposes
    // a stretch left unfilled.
    EXPECT_LT(std::ranges::count(bytes, 0), 1000);
    EXPECT_EQ(qor::GenerateSystemRandom(nullptr, 0), 0U);

    const std::string folder = qor::GetLibraryDirectory(platform::ThisModule());
    EXPECT_TRUE(qor::GetLibraryFullFilename(platform::ThisModule())
                    .starts_with(folder + platform::kPathSeparator + "support_test"));
}

}  // namespace
