// What each system implements in its own way.
#include <gtest/gtest.h>

#include <array>

#include "cryptoki/cryptoki.h"
#include "pel2/pel/encoding.h"
#include "pel2/pel/exception.h"
#include "platform/hash.h"
#include "platform/module.h"

namespace {

// Checks what is implemented per system: hashes, the module handle and its unload handler,
// structure layouts, error texts and text conversion. Digest feeds "abc" in pieces with empty ones
// among them and keeps only the first GetSize bytes, so one 32-byte array serves both the 20 bytes
// of SHA-1 and the 32 of SHA-256.
std::string Digest(platform::Hash& theHash, const char* theName) {
    EXPECT_TRUE(theHash.Init(theName));
    for (const char* piece : {"a", "", "bc"}) theHash.Update(pel::AsBytes(piece));
    theHash.Update({});
    std::array<uint8_t, 32> digest{};
    theHash.Final(digest);
    return pel::BufferToHexString(pel::ByteView(digest).first(theHash.GetSize()));
}

TEST(Hash, GivesTheAnswersOfFips180AndStartsAnew) {
    platform::RegisterHashes();
    platform::Hash hash;
    ASSERT_TRUE(hash.Init("sha1"));
    // Digest calls Init again, which must drop this data.
    hash.Update(pel::AsBytes("abandoned"));
    EXPECT_EQ(Digest(hash, "sha1"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(Digest(hash, "sha256"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");

    EXPECT_FALSE(hash.Init("md5"));
    // The failed Init has also put an end to the earlier sha256, so there is no hash to update.
    EXPECT_THROW(hash.Update(pel::AsBytes("a")), std::runtime_error);
}

TEST(Module, RunsTheUnloadHandlerOnceBeforeItForgetsItsHandle) {
    static int calls = 0;
    const platform::ModuleHandle self = platform::ThisModule();
    EXPECT_NE(platform::GetModulePath(self).value().find(platform::kPathSeparator + std::string("platform_test")),
              std::string::npos);

    platform::OnModuleLoaded(&calls);
    // A total of 1 proves both number and order, since a call made after the handle is cleared
    // adds 100.
    platform::SetUnloadHandler([] { calls += platform::ThisModule() == &calls ? 1 : 100; });
    platform::OnModuleUnloading();
    platform::OnModuleUnloading();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(platform::ThisModule(), nullptr);
    // The real handle is put back for whatever runs later.
    platform::OnModuleLoaded(self);
}

TEST(Platform, HasItsOwnLayoutAndTexts) {
    const std::string_view kUnknown = "Unknown error (0x00000005)";
    const pel::Exception denied(pel::kErrorAccessDenied);
    std::string narrow;
    ASSERT_EQ(pel::WideToMultiByte(L"key", narrow), pel::kSuccess);
    EXPECT_EQ(narrow, "key");
#ifdef _WIN32
    EXPECT_EQ(sizeof(CK_ATTRIBUTE), 16U);
    // Packed without gaps: 2 bytes of version and 68 pointers of 8 bytes make 546.
    EXPECT_EQ(sizeof(CK_FUNCTION_LIST), 546U);
    EXPECT_NE(denied.what(), kUnknown);
    EXPECT_TRUE(std::string_view(denied.what()).ends_with('\r'));
#else
    // Three fields of 8 bytes each; on Windows the two integers take 4, which gives 16.
    EXPECT_EQ(sizeof(CK_ATTRIBUTE), 24U);
    EXPECT_EQ(denied.what(), kUnknown);
    // These characters take two, three and four bytes in UTF-8. The lone surrogate below has no
    // valid encoding and is refused.
    ASSERT_EQ(pel::WideToMultiByte(L"\u0457\u20B4\U0001F511", narrow), pel::kSuccess);
    EXPECT_EQ(narrow, "\xD1\x97\xE2\x82\xB4\xF0\x9F\x94\x91");
    EXPECT_EQ(pel::WideToMultiByte(L"\xD800", narrow), pel::kNteFail);
#endif
    EXPECT_STREQ(pel::Exception(0x2000ABCD).what(), "Unknown error (0x2000abcd)");
}

}  // namespace
