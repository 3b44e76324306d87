// The C_* calls behind the inquiries.
#include "tests/host/inquiries.h"

namespace test {
namespace {

/// The structure starts out as rubbish, so a field that the module forgets does not pass for zero.
template <class Info>
Result<Info> Ask(CK_RV (*theFunction)(CK_ULONG, Info*), CK_ULONG theSubject) {
    // The structure is returned whatever the call answered, so after a failure it may still hold
    // the filler.
    Info info;
    std::memset(&info, '?', sizeof info);
    const CK_RV rv = theFunction(theSubject, &info);
    return {rv, info};
}

}  // namespace

Result<SlotIds> ListSlots(bool theWithTokenOnly) {
    const CK_BBOOL tokenPresent = theWithTokenOnly ? CK_TRUE : CK_FALSE;
    CK_ULONG count = 0;
    if (const CK_RV rv = C_GetSlotList(tokenPresent, nullptr, &count); rv != CKR_OK) return {rv};
    // One spare entry keeps the pointer from being null when there are no slots; a null pointer
    // would turn the second call into another count query. The module is still told the true
    // count.
    SlotIds ids(count + 1);
    const CK_RV rv = C_GetSlotList(tokenPresent, ids.data(), &count);
    // Cuts off the spare entry, and follows the count from the second call should it differ from
    // the first.
    ids.resize(count);
    return {rv, ids};
}

Result<CK_SLOT_INFO> GetSlotInfo(CK_SLOT_ID theSlot) {
    return Ask(C_GetSlotInfo, theSlot);
}

Result<CK_TOKEN_INFO> GetTokenInfo(CK_SLOT_ID theSlot) {
    return Ask(C_GetTokenInfo, theSlot);
}

Result<CK_SESSION_INFO> GetSessionInfo(CK_SESSION_HANDLE theSession) {
    return Ask(C_GetSessionInfo, theSession);
}

CK_STATE StateOf(CK_SESSION_HANDLE theSession) {
    return (*GetSessionInfo(theSession)).state;
}

Result<Bytes> GenerateRandom(CK_SESSION_HANDLE theSession, CK_ULONG theCount) {
    Bytes bytes(theCount);
    const CK_RV rv = C_GenerateRandom(theSession, bytes.data(), theCount);
    return {rv, bytes};
}

std::string Text(std::span<const CK_UTF8CHAR> theField) {
    const std::string text(theField.begin(), theField.end());
    // A field of blanks alone gives npos, and npos + 1 wraps to 0, so the text comes out empty.
    // For "ab" and two blanks the last other character is at 1, and two characters are kept.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string Text(CK_VERSION theVersion) {
    // The minor number is not padded: 2 and 5 give "2.5", not "2.05".
    return std::to_string(theVersion.major) + "." + std::to_string(theVersion.minor);
}

}  // namespace test
