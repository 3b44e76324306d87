// The APDU length fields, and the contexts over a scripted service that is linked in place of the platform's.
#include <gtest/gtest.h>

#include <thread>

#include "pel2/pel/encoding.h"
#include "pel2/pel/exception.h"
#include "pel2/win/apdu_lengths.h"
#include "pel2/win/scard_context.h"

namespace {

using namespace std::string_literals;

// Puts scripted functions in place of the smart card service and tests the global context and the
// reader list over them; the APDU length fields are tested without it. A test sets the answers in
// gService, then reads back which scopes were asked for and how many contexts are open. gService
// outlives each test, so the context test resets it first.
struct Service {
    uint32_t systemScopeAnswer = 0;
    std::vector<uint32_t> scopesAsked;
    int openContexts = 0;
    std::string readers;
} gService;

}  // namespace

uint32_t platform::EstablishCardContext(uint32_t theScope, CardContextHandle& theContext) {
    gService.scopesAsked.push_back(theScope);
    if (theScope == kScopeSystem && gService.systemScopeAnswer != 0) return gService.systemScopeAnswer;
    theContext = ++gService.openContexts;
    return 0;
}

uint32_t platform::ReleaseCardContext(CardContextHandle) {
    --gService.openContexts;
    return 0;
}

uint32_t platform::ListCardReaders(CardContextHandle, const char*, char* theNames, uint32_t& theSize) {
    // A null buffer asks only for the size. The copy stops at theSize characters and keeps the
    // zero characters between names.
    if (theNames != nullptr) gService.readers.copy(theNames, theSize);
    theSize = gService.readers.size();
    return 0;
}

namespace {

TEST(GlobalContext, IsMadeOnceAndFallsBackToUserScope) {
    gService = {};
    gService.systemScopeAnswer = pel::kScardServiceStopped;
    // A stopped service does not lead to the fallback: only system scope, 2, is asked.
    EXPECT_THROW(win::EnsureGlobalContext(), pel::Exception);

    gService.systemScopeAnswer = pel::kErrorAccessDenied;
    // Two threads race for one context, so just one pair of requests, 2 and then 0, may follow the
    // first 2. The refused call below adds none.
    std::thread other(&win::EnsureGlobalContext);
    win::EnsureGlobalContext();
    other.join();
    EXPECT_EQ(win::EstablishGlobalContext(platform::kScopeUser), 0x80090020U);
    EXPECT_EQ(gService.scopesAsked, (std::vector<uint32_t>{2, 2, 0}));
    EXPECT_EQ(gService.openContexts, 1);

    win::ReleaseGlobalContext();
    { const win::SCardContext lent(7, false); }
    // The context lent above does not own handle 7; had it released it, the count would be -1.
    EXPECT_EQ(gService.openContexts, 0);
}

TEST(ListReaders, SplitsAndFiltersTheNames) {
    using Names = std::vector<std::string>;
    const auto list = [](const std::string& readers, const char* prefix) {
        gService.readers = readers;
        Names names = {"stale"};
        EXPECT_EQ(win::ListReaders(win::SCardContext(1, false), names, nullptr, prefix), 0U);
        return names;
    };
    EXPECT_EQ(list("", nullptr), Names{});
    // An empty name ends the list, so Junk is not read. The list below breaks off without an end
    // and still yields Cut.
    EXPECT_EQ(list("One\0Two\0\0Junk"s, nullptr), (Names{"One", "Two"}));
    EXPECT_EQ(list("One\0Cut"s, nullptr), (Names{"One", "Cut"}));
    // Only the common length is compared, so Ke passes for the prefix Key.
    EXPECT_EQ(list("Key 0\0Other\0Ke\0\0"s, "Key"), (Names{"Key 0", "Ke"}));
}

TEST(ApduLengths, AreWrittenLowByteFirst) {
    const auto encode = [](auto field, auto... arguments) {
        pel::BufferStatic<3> bytes;
        pel::BufferShifting cursor(bytes);
        if (field(cursor, arguments...) != 0) return "refused"s;
        // The cursor now points just past what was written, which gives the range its end.
        return pel::BufferToHexString({bytes.data(), cursor.data()});
    };
    // Zero writes nothing. From 256 on, Lc takes 00 and two bytes, low first, so 0x1234 gives
    // 003412. Le writes 256 as 00, and 65536 as two zero bytes, preceded by another 00 when it
    // follows Lc.
    const struct {
        size_t length;
        const char *lc, *leAfterLc, *leAlone;
    } kCases[] = {{0, "", "", ""},
                  {255, "FF", "FF", "FF"},
                  {256, "000001", "00", "00"},
                  {0x1234, "003412", "003412", "3412"},
                  {65535, "refused", "00FFFF", "FFFF"},
                  {65536, "refused", "000000", "0000"},
                  {65537, "refused", "refused", "refused"}};
    for (const auto& [length, lc, leAfterLc, leAlone] : kCases) {
        EXPECT_EQ(encode(win::EncodeLc, length), lc);
        EXPECT_EQ(encode(win::EncodeLe, length, true), leAfterLc);
        EXPECT_EQ(encode(win::EncodeLe, length, false), leAlone);
    }
}

}  // namespace
