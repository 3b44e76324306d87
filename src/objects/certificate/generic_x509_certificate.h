// The attribute rules of an X.509 certificate. Every value is kept as the host gave it; none is parsed or compared.
#pragma once

#include "objects/certificate/generic_certificate.h"
#include "support/safe_buffer.h"

namespace ulpk {

class TokX509Certificate : public TokCertificate {
public:
    static bool IsTemplateFor(const AttributeTemplate& theTemplate);

    CK_CERTIFICATE_TYPE GetCertificateType() const override { return CKC_X_509; }
    const char* GetClassName() const override { return "TokX509Certificate"; }

    /// A new certificate needs a subject, which a stored one may lack.
    void Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;
    /// Every certificate needs a value, so loading one reads its data file.
    void Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) override;

    virtual pel::BufferDynamic GetSubject() const = 0;
    virtual void SetSubject(pel::ByteView theSubject) = 0;
    virtual pel::BufferDynamic GetId() const = 0;
    virtual void SetId(pel::ByteView theId) = 0;
    virtual pel::BufferDynamic GetIssuer() const = 0;
    virtual void SetIssuer(pel::ByteView theIssuer) = 0;
    virtual pel::BufferDynamic GetSerialNumber() const = 0;
    virtual void SetSerialNumber(pel::ByteView theNumber) = 0;
    virtual qor::SafeBuffer GetValue() const = 0;
    virtual void SetValue(pel::ByteView theValue) = 0;
    virtual pel::BufferDynamic GetHashOfSubjectPublicKey() const = 0;
    virtual void SetHashOfSubjectPublicKey(pel::ByteView theHash) = 0;
    virtual pel::BufferDynamic GetHashOfIssuerPublicKey() const = 0;
    virtual void SetHashOfIssuerPublicKey(pel::ByteView theHash) = 0;
    virtual pel::BufferDynamic GetUrl() const = 0;
    virtual void SetUrl(pel::ByteView theUrl) = 0;
    virtual CK_ULONG GetJavaMidpSecurityDomain() const = 0;
    virtual void SetJavaMidpSecurityDomain(CK_ULONG theDomain) = 0;

protected:
    static const AttributeLevel kAttributes;
    const AttributeLevel& GetAttributeLevel() const override { return kAttributes; }
};

}  // namespace ulpk
