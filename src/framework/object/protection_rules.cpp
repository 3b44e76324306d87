// Who may create a trusted object.
#include "framework/object/protection_rules.h"

#include "framework/slot/token.h"

namespace ulpk {

void CheckTrustAllowed(const TokObject& theObject, const AttributeHolder& theEntry) {
    if (theEntry.IsStored() || !theEntry.GetBool()) return;
    const TokenPtr token = theObject.GetOwner();
    Require(token && token->IsSOLoggedIn(), CKR_ATTRIBUTE_VALUE_INVALID);
}

}  // namespace ulpk
