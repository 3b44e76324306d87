// What a token can do without knowing its device.
#include "framework/slot/token.h"

#include "framework/library/library.h"
#include "framework/slot/slot.h"

namespace ulpk {

Token::Token(const std::shared_ptr<Slot>& theSlot) : library_(theSlot->GetLibrary()), slot_(theSlot) {
    // The settings were checked when they were loaded.
    isHsmMode_ = ReadHsmMode(library_.GetProperties()->GetString("HsmMode")).value_or(false);
}

std::optional<bool> Token::ReadHsmMode(std::string_view theValue) {
    if (theValue.empty() || theValue == "0" || theValue == "false") return false;
    if (theValue == "1" || theValue == "true") return true;
    return std::nullopt;
}

void Token::ClearEvent() {
    const qor::Guard guard(GetMutex());
    hasEvent_ = false;
}

CK_ULONG Token::CountSessions(bool theReadWriteOnly) const {
    CK_ULONG count = 0;
    if (const SlotPtr slot = GetSlot()) {
        slot->ForEachSession([&](SessionFrame& session) { count += theReadWriteOnly && session.IsReadOnly() ? 0 : 1; });
    }
    return count;
}

CK_ULONG Token::GetSessionCount() const {
    return CountSessions(false);
}

CK_ULONG Token::GetRwSessionCount() const {
    return CountSessions(true);
}

void Token::ResetSessions() {
    if (const SlotPtr slot = GetSlot()) slot->ForEachSession(&SessionFrame::ResetOperations);
}

bool Token::IsPinLengthValid(pel::ByteView thePin) const {
    return thePin.size() >= GetMinPinLen() && thePin.size() <= GetMaxPinLen();
}

void Token::GetEntropy(pel::MutableByteView theOutput) {
    library_.GetEntropy(theOutput);
}

}  // namespace ulpk
