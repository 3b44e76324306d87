// C_SetLibraryAttributes: the application's own entropy, and its own card connections.
#include "framework/slot/tok_random_generator.h"
#include "support/conversions.h"
#include "token/library.h"
#include "token/slot_factory.h"
#include "token/token.h"

namespace orb {

CK_RV Library::SetLibraryAttributes(CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount) {
    RequireArguments(theTemplate);
    ulpk::AttributeTemplate attributes = ulpk::AttributeTemplate::Wrap(theTemplate, theCount);
    if (const ulpk::AttributeHolder* source = attributes.Find(CKA_UL_ENTROPY_SOURCE)) {
        entropyCallback_ = reinterpret_cast<UL_ENTROPY_CALLBACK>(source->GetPointer());
        return CKR_OK;
    }

    ulpk::AttributeHolder* slotId = attributes.Find(CKA_UL_SLOT_ID);
    if (slotId == nullptr) return CKR_TEMPLATE_INCOMPLETE;
    if (attributes.Has(CKA_UL_TOKEN_DETACH)) return SetSlotAttachment(attributes);
    const ulpk::AttributeHolder* card = attributes.Find(CKA_UL_SMART_CONTEXT);
    if (card == nullptr) return CKR_TEMPLATE_INCOMPLETE;
    auto& factory = static_cast<SlotFactory&>(RequireSlotFactory());
    return slotId->PutULong(factory.AddContextSlot(card->GetPointer())->GetId());
}

/// Detaches an existing slot's token, or puts it on a card connection of the application.
CK_RV Library::SetSlotAttachment(const ulpk::AttributeTemplate& theAttributes) {
    // As C_GetSlotInfo would, so that a slot that no call has listed or looked at yet is known with its token.
    RefreshSlotsIfNone();
    ulpk::SlotFactory& factory = RequireSlotFactory();
    const auto slot =
        std::static_pointer_cast<Slot>(factory.LookupSlot(theAttributes.Find(CKA_UL_SLOT_ID)->GetULong()));
    if (!slot) return CKR_SLOT_ID_INVALID;
    factory.UpdateSlotSafe(*slot);
    const qor::Guard guard(slot->GetMutex());

    if (theAttributes.IsTrue(CKA_UL_TOKEN_DETACH)) {
        // A blank token is not ready, yet the application must be able to take its connection back.
        const auto token = std::static_pointer_cast<Token>(slot->GetTokenPtr());
        if (!token || !token->GetStorage().IsConnected()) return CKR_TOKEN_NOT_PRESENT;
        if (token->GetSessionCount() != 0) return CKR_SESSION_EXISTS;
        slot->DetachToken();
        return CKR_OK;
    }

    const ulpk::AttributeHolder* card = theAttributes.Find(CKA_UL_SMART_CONTEXT);
    if (card == nullptr) return CKR_TEMPLATE_INCOMPLETE;
    if (slot->HasToken()) {
        slot->ReinitializeToken(card->GetPointer());
    } else {
        slot->SetToken(card->GetPointer());
    }
    return CKR_OK;
}

void Library::GetEntropy(pel::MutableByteView theOutput) {
    constexpr uint32_t kCancelled = 1;
    if (const UL_ENTROPY_CALLBACK callback = entropyCallback_) {
        const uint32_t result = callback(theOutput.data(), qor::SizeToULong(theOutput.size()));
        ulpk::Require(result == 0, result == kCancelled ? CKR_FUNCTION_CANCELED : result,
                      "Cannot get external entropy");
    } else {
        ulpk::GenerateModuleRandom(theOutput);
    }
}

}  // namespace orb
