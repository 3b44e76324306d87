// What a host asks about slots, tokens and sessions.
#pragma once

#include <span>
#include <string>

#include "tests/host/session.h"

namespace test {

using SlotIds = std::vector<CK_SLOT_ID>;

/// A count query, then the list.
Result<SlotIds> ListSlots(bool theWithTokenOnly = false);
Result<CK_SLOT_INFO> GetSlotInfo(CK_SLOT_ID theSlot = 0);
Result<CK_TOKEN_INFO> GetTokenInfo(CK_SLOT_ID theSlot = 0);
Result<CK_SESSION_INFO> GetSessionInfo(CK_SESSION_HANDLE theSession);
/// Of a session that must be usable.
CK_STATE StateOf(CK_SESSION_HANDLE theSession);
Result<Bytes> GenerateRandom(CK_SESSION_HANDLE theSession, CK_ULONG theCount);

/// A text field without its trailing blanks. Any other padding shows.
std::string Text(std::span<const CK_UTF8CHAR> theField);
/// Such as "2.30".
std::string Text(CK_VERSION theVersion);

}  // namespace test
