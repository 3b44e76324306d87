// The calls on slots and tokens that need no session.
#include <algorithm>
#include <utility>

#include "framework/library/library.h"
#include "framework/padded_text.h"

namespace ulpk {
namespace {

bool HoldsToken(SlotFactory& theFactory, CK_SLOT_ID theId) {
    const SlotPtr slot = theFactory.LookupSlot(theId);
    if (!slot) return false;
    theFactory.UpdateSlotSafe(*slot);
    return slot->IsTokenPresent();
}

/// A token shows its mechanisms only once it has a user.
Token& GetUsableToken(const LossCheck& theCall) {
    Token& token = theCall.GetToken();
    Require(token.IsUserPinInitialized(), CKR_USER_PIN_NOT_INITIALIZED);
    return token;
}

}  // namespace

void Library::RefreshSlotsIfNone() const {
    if (RequireSlotFactory().GetSlotCount() == 0) RequireSlotFactory().Refresh();
}

CK_RV Library::GetSlotList(CK_BBOOL theTokenPresent, CK_SLOT_ID_PTR theList, CK_ULONG_PTR theCount) {
    RequireArguments(theCount);
    SlotFactory& factory = RequireSlotFactory();
    // A count query and the request that follows it must see one and the same list of readers.
    const bool followsCountQuery = isCountQueryPending_.exchange(theList == nullptr) && theList != nullptr;
    if (!followsCountQuery || factory.GetSlotCount() == 0) factory.Refresh();

    const auto count = static_cast<CK_ULONG>(theTokenPresent ? factory.CountSlotsWithToken() : factory.GetSlotCount());
    const CK_ULONG capacity = std::exchange(*theCount, count);
    if (theList == nullptr) return CKR_OK;
    if (capacity < count) return CKR_BUFFER_TOO_SMALL;

    std::vector<CK_SLOT_ID> ids = factory.GetSlotIds();
    if (theTokenPresent) std::erase_if(ids, [&](CK_SLOT_ID id) { return !HoldsToken(factory, id); });
    *theCount = static_cast<CK_ULONG>(ids.size());
    if (capacity < ids.size()) return CKR_BUFFER_TOO_SMALL;
    std::ranges::copy(ids, theList);
    return CKR_OK;
}

CK_RV Library::WaitForSlotEvent(CK_FLAGS, CK_SLOT_ID_PTR theSlot, CK_VOID_PTR) {
    RequireArguments(theSlot);
    Require(IsInitialized(), CKR_CRYPTOKI_NOT_INITIALIZED);
    // Nothing watches the slots: presence is checked only on the host's own calls.
    return CKR_FUNCTION_NOT_SUPPORTED;
}

CK_RV Library::GetSlotInfo(CK_SLOT_ID theSlot, CK_SLOT_INFO_PTR theInfo) {
    RequireArguments(theInfo);
    RefreshSlotsIfNone();
    const SlotPtr slot = RequireSlotFactory().LookupSlot(theSlot);
    if (!slot) return CKR_SLOT_ID_INVALID;

    theInfo->flags = 0;
    PutPaddedText(theInfo->slotDescription, slot->GetDescription());
    PutPaddedText(theInfo->manufacturerID, slot->GetManufacturerId());
    theInfo->hardwareVersion = slot->GetHardwareVersion();
    theInfo->firmwareVersion = slot->GetFirmwareVersion();
    BestEffort([&] { RequireSlotFactory().UpdateSlotSafe(*slot); });
    if (slot->IsTokenPresent()) theInfo->flags |= CKF_TOKEN_PRESENT;
    if (slot->IsRemovableDevice()) theInfo->flags |= CKF_REMOVABLE_DEVICE;
    if (slot->IsHardwareSlot()) theInfo->flags |= CKF_HW_SLOT;
    return CKR_OK;
}

CK_RV Library::GetTokenInfo(CK_SLOT_ID theSlot, CK_TOKEN_INFO_PTR theInfo) {
    RequireArguments(theInfo);
    RefreshSlotsIfNone();
    const SlotPtr slot = RequireSlotFactory().FindSlot(theSlot);
    // A slot that exists but whose update failed has lost its token, and GetToken says so.
    const SlotPtr known = slot ? slot : RequireSlotFactory().LookupSlot(theSlot);
    if (!known) return CKR_SLOT_ID_INVALID;
    const LossCheck call(known);
    call.GetToken().FillTokenInfo(*theInfo);
    return CKR_OK;
}

CK_RV Library::GetMechanismList(CK_SLOT_ID theSlot, CK_MECHANISM_TYPE_PTR theList, CK_ULONG_PTR theCount) {
    RequireArguments(theCount);
    const LossCheck call(RequireSlotFactory().GetSlot(theSlot));
    const Token& token = GetUsableToken(call);
    const CK_ULONG capacity = std::exchange(*theCount, static_cast<CK_ULONG>(token.GetMechanismCount()));
    if (theList != nullptr) token.GetMechanismList({theList, static_cast<size_t>(capacity)});
    return CKR_OK;
}

CK_RV Library::GetMechanismInfo(CK_SLOT_ID theSlot, CK_MECHANISM_TYPE theType, CK_MECHANISM_INFO_PTR theInfo) {
    RequireArguments(theInfo);
    const LossCheck call(RequireSlotFactory().GetSlot(theSlot));
    const Token& token = GetUsableToken(call);
    if (!token.IsMechanismSupported(theType)) return CKR_MECHANISM_INVALID;
    token.FillMechanismInfo(theType, *theInfo);
    return CKR_OK;
}

CK_RV Library::InitToken(CK_SLOT_ID theSlot, CK_UTF8CHAR_PTR thePin, CK_ULONG thePinLength, CK_UTF8CHAR_PTR theLabel) {
    RequireArguments(thePin, theLabel);
    const SlotPtr slot = RequireSlotFactory().GetSlot(theSlot);
    const LossCheck call(slot, LossCheck::Success::kStands);
    const qor::Guard noNewSessions(slot->GetMutex());
    const TokenPtr token = slot->GetToken();
    if (token->GetSessionCount() != 0) return CKR_SESSION_EXISTS;
    slot->RetryDeferredDestructions();

    const pel::ByteView pin(thePin, thePinLength);
    slot->CheckPinArgument(pin);
    token->InitializeSO(pin, {theLabel, sizeof(CK_TOKEN_INFO::label)});
    token->ClearLogin();
    FlushTokens();
    return CKR_OK;
}

}  // namespace ulpk
