// Dates and creation times.
#include "framework/object/attribute_values.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"

namespace ulpk {
namespace {

constexpr CK_DATE kEmptyDate{{' ', ' ', ' ', ' '}, {' ', ' '}, {' ', ' '}};

constexpr auto kEmptyCreationTimes = [] {
    std::array<CreationTime, 2> times{};
    times[0].fill(' ');
    return times;
}();

}  // namespace

const CK_DATE& GetEmptyDate() {
    return kEmptyDate;
}

void MakeBlankDate(CK_DATE& theDate) {
    theDate = kEmptyDate;
}

bool DatesEqual(const CK_DATE& theLeft, const CK_DATE& theRight) {
    return std::memcmp(&theLeft, &theRight, sizeof(CK_DATE)) == 0;
}

bool DatesDiffer(const CK_DATE& theLeft, const CK_DATE& theRight) {
    return !DatesEqual(theLeft, theRight);
}

const std::array<CreationTime, 2>& GetEmptyCreationTimes() {
    return kEmptyCreationTimes;
}

bool IsEmptyCreationTime(const CreationTime& theTime) {
    return std::ranges::count(kEmptyCreationTimes, theTime) != 0;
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
