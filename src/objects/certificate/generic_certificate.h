// What every certificate has, whatever its type: trust, category, check value and dates of validity.
#pragma once

#include "framework/object/tok_storage_object.h"

namespace ulpk {

class TokCertificate : public TokStorageObject {
public:
    CK_OBJECT_CLASS GetClass() const override { return CKO_CERTIFICATE; }
    /// A trusted certificate refuses every change, even of its label.
    CK_RV SetAttributeValue(AttributeTemplate& theTemplate) override;

    virtual CK_CERTIFICATE_TYPE GetCertificateType() const = 0;
    virtual bool IsTrusted() const = 0;
    virtual void SetTrusted(bool theValue) = 0;
    virtual CK_ULONG GetCertificateCategory() const = 0;
    virtual void SetCertificateCategory(CK_ULONG theCategory) = 0;
    virtual pel::BufferDynamic GetCheckValue() const = 0;
    virtual void SetCheckValue(pel::ByteView theValue) = 0;
    virtual CK_DATE GetStartDate() const = 0;
    virtual void SetStartDate(const CK_DATE& theDate) = 0;
    virtual CK_DATE GetEndDate() const = 0;
    virtual void SetEndDate(const CK_DATE& theDate) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
