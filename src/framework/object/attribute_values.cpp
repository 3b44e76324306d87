// Dates and creation times.
#include "framework/object/attribute_values.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/clock.h"
#include "platform/fork.h"

namespace ulpk {
namespace {

using EmptyCreationTimes = std::array<CreationTime, 2>;

// Still held at exit when C_Finalize never came: its destructor then frees the date alone and needs no other global.
constinit std::shared_ptr<const CK_DATE> gEmptyDate;
constinit platform::StaticMutex gEmptyDateLock;
const platform::HeldAcrossForks gEmptyDateLockAcrossForks(gEmptyDateLock, platform::ForkOrder::kInner);

std::shared_ptr<const CK_DATE> CreateEmptyDate() {
    auto date = std::make_shared<CK_DATE>();
    MakeBlankDate(*date);
    return date;
}

void InitEmptyCreationTimes(EmptyCreationTimes& theTimes) {
    theTimes[0].fill(' ');
    theTimes[1].fill(0);
}

EmptyCreationTimes CreateEmptyCreationTimes() {
    EmptyCreationTimes times;
    InitEmptyCreationTimes(times);
    return times;
}

}  // namespace

std::shared_ptr<const CK_DATE> GetEmptyDate() {
    const std::lock_guard lock(gEmptyDateLock);
    if (gEmptyDate == nullptr) gEmptyDate = CreateEmptyDate();
    return gEmptyDate;
}

void FreeEmptyDate() {
    std::shared_ptr<const CK_DATE> freed;  // Goes after the unlock, or later with the last reader's copy.
    const std::lock_guard lock(gEmptyDateLock);
    freed = std::exchange(gEmptyDate, nullptr);
}

void MakeBlankDate(CK_DATE& theDate) {
    std::memset(&theDate, ' ', sizeof theDate);
}

bool DatesEqual(const CK_DATE& theLeft, const CK_DATE& theRight) {
    return std::memcmp(&theLeft, &theRight, sizeof(CK_DATE)) == 0;
}

bool DatesDiffer(const CK_DATE& theLeft, const CK_DATE& theRight) {
    return !DatesEqual(theLeft, theRight);
}

const std::array<CreationTime, 2>& GetEmptyCreationTimes() {
    // Made once, even when two threads ask first at the same moment; there is no destructor to run at exit.
    static_assert(std::is_trivially_destructible_v<EmptyCreationTimes>);
    static const EmptyCreationTimes times = CreateEmptyCreationTimes();
    return times;
}

bool IsEmptyCreationTime(const CreationTime& theTime) {
    return std::ranges::count(GetEmptyCreationTimes(), theTime) != 0;
}

CreationTime FormatLocalTime(const std::tm& theTime) {
    constexpr int kFirstYear = 1900;
    constexpr size_t kRoomForSixNumbers = 72;
    std::array<char, kRoomForSixNumbers> text{};
    std::snprintf(text.data(), text.size(), "%.04d%.02d%.02d%.02d%.02d%.02d", theTime.tm_year + kFirstYear,
                  theTime.tm_mon + 1, theTime.tm_mday, theTime.tm_hour, theTime.tm_min, theTime.tm_sec);
    CreationTime time;
    std::memcpy(time.data(), text.data(), time.size());
    return time;
}

CreationTime GetCreationTimeNow() {
    return FormatLocalTime(platform::LocalTimeNow());
}

}  // namespace ulpk
