// The checks that come before the body of a session call.
#include "framework/library/session_call.h"

#include "framework/library/library.h"

namespace ulpk {

SessionCall::SessionCall(const Library& theLibrary, CK_SESSION_HANDLE theHandle, Access theAccess)
    : session_(theLibrary.GetUser().GetSession(theHandle, theAccess == Access::kReadWrite)),
      token_(session_->GetToken()),
      slot_(session_->GetSlot()),
      lossCheck_(slot_, token_),
      guard_(*session_) {
    // The look-up found both, but the slot may have let them go since.
    UserFrame::RequireOpen(session_.get());
    slot_->CheckSessionToken(*token_);
    // Another thread may have closed it since the look-up.
    UserFrame::RequireOpen(session_.get());
}

KeyPtr SessionCall::FindKey(CK_OBJECT_HANDLE theHandle, CK_RV theRefusalOfOtherObjects) const {
    const ObjectPtr object = slot_->FindObject(theHandle);
    Require(object != nullptr, CKR_KEY_HANDLE_INVALID);
    KeyPtr key = std::dynamic_pointer_cast<TokKey>(object);
    if (!key) throw Exception(theRefusalOfOtherObjects);
    // The module may still hold a private key's value after a logout.
    Require(!key->IsPrivateObject() || token_->IsUserLoggedIn(), CKR_USER_NOT_LOGGED_IN);
    Require(key->IsIntact(), CKR_DEVICE_ERROR);
    return key;
}

pel::ByteView SessionCall::CheckPin(const CK_UTF8CHAR* thePin, CK_ULONG theLength) const {
    const pel::ByteView pin(thePin, theLength);
    slot_->CheckPinArgument(pin);
    return pin;
}

}  // namespace ulpk
