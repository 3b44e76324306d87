// Checking and completing the template of a new GOST key.
#include "objects/gost/new_key.h"

namespace orb {

using ulpk::AttributeHolder;
using ulpk::Require;

// Goes through the entries in order and throws at the first one refused. A missing class or key
// type passes, since CompleteKeyTemplate adds it later. A wrong class gives
// CKR_TEMPLATE_INCONSISTENT, a wrong key type CKR_ATTRIBUTE_VALUE_INVALID.
void CheckNewKeyTemplate(const ulpk::AttributeTemplate& theTemplate,
                         std::initializer_list<CK_ATTRIBUTE_TYPE> theSupplied) {
    for (const AttributeHolder& entry : theTemplate) {
        const CK_ATTRIBUTE_TYPE type = entry.GetType();
        Require(type != CKA_CLASS || entry.GetULong() == CKO_SECRET_KEY, CKR_TEMPLATE_INCONSISTENT,
                "attr->GetAsULong() != CKO_SECRET_KEY");
        Require(std::ranges::count(theSupplied, type) == 0, CKR_ATTRIBUTE_TYPE_INVALID);
        Require(type != CKA_KEY_TYPE || entry.GetULong() == CKK_GOST28147, CKR_ATTRIBUTE_VALUE_INVALID,
                "attr->GetAsULong() != CKK_GOST28147");
    }
}

void CompleteKeyTemplate(ulpk::AttributeTemplate& theTemplate, pel::ByteView theValue) {
    theTemplate.AddMissing(AttributeHolder::OfULong(CKA_CLASS, CKO_SECRET_KEY));
    theTemplate.AddMissing(AttributeHolder::OfULong(CKA_KEY_TYPE, CKK_GOST28147));
    // Override, where the lines above use AddMissing: the mechanism's value has to win over one
    // that the template already holds.
    theTemplate.Override(AttributeHolder::OfBytes(CKA_VALUE, theValue));
    theTemplate.ClearUsed();
}

void CreateLocalKey(ulpk::TokSecretKey& theKey, const ulpk::TokMechanism& theMaker,
                    ulpk::AttributeTemplate& theTemplate, pel::ByteView theValue) {
    // From here the template refers to the bytes of theValue, so they must stay valid until Create
    // has returned.
    CompleteKeyTemplate(theTemplate, theValue);
    theKey.SetLocal(true);
    theKey.Create(theMaker.GetOwner(), theTemplate);
    theKey.SetCreationTime(ulpk::GetCreationTimeNow());
    theKey.MarkGenerated();
    theKey.SetKeyGenMechanism(theMaker.GetType());
}

}  // namespace orb
