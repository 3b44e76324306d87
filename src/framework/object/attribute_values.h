// Value forms that the whole module shares: dates, creation times, and the result of a walk over a template.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>

#include "cryptoki/cryptoki.h"

namespace ulpk {

/// A walk goes on after a refused entry and answers with the first refusal.
constexpr CK_RV KeepFirstError(CK_RV theCurrent, CK_RV theNext) {
    return theCurrent != CKR_OK ? theCurrent : theNext;
}

/// The date of an object that has none: eight blanks, shown to the host as an empty value. One instance is made on
/// first use and freed by C_Finalize; a reader keeps the one that it got for as long as it holds it.
std::shared_ptr<const CK_DATE> GetEmptyDate();
void FreeEmptyDate();
void MakeBlankDate(CK_DATE& theDate);
bool DatesEqual(const CK_DATE& theLeft, const CK_DATE& theRight);
bool DatesDiffer(const CK_DATE& theLeft, const CK_DATE& theRight);

/// Local time as the digits YYYYMMDDhhmmss, without a terminator.
using CreationTime = std::array<uint8_t, 14>;

/// The two ways to say "no creation time": all blanks, then all zero bytes. Made on first use, kept until exit.
const std::array<CreationTime, 2>& GetEmptyCreationTimes();
bool IsEmptyCreationTime(const CreationTime& theTime);
CreationTime FormatLocalTime(const std::tm& theTime);
CreationTime GetCreationTimeNow();

}  // namespace ulpk
