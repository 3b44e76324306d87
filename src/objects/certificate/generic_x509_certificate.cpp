// The attributes of an X.509 certificate. Only those by which a host looks it up may change.
#include "objects/certificate/generic_x509_certificate.h"

namespace ulpk {
namespace {

using X509 = TokX509Certificate;

constexpr AttributeRule kRules[] = {
    Attribute<&X509::GetSubject, &X509::SetSubject>(CKA_SUBJECT).ReadOnly().Unlisted(),
    Attribute<&X509::GetId, &X509::SetId>(CKA_ID).Unlisted(),
    Attribute<&X509::GetIssuer, &X509::SetIssuer>(CKA_ISSUER).Unlisted(),
    Attribute<&X509::GetSerialNumber, &X509::SetSerialNumber>(CKA_SERIAL_NUMBER).Unlisted(),
    Attribute<&X509::GetValue, &X509::SetValue>(CKA_VALUE).ReadOnly().Unlisted(),
    Attribute<&X509::GetHashOfSubjectPublicKey, &X509::SetHashOfSubjectPublicKey>(CKA_HASH_OF_SUBJECT_PUBLIC_KEY)
        .ReadOnly()
        .Unlisted(),
    Attribute<&X509::GetHashOfIssuerPublicKey, &X509::SetHashOfIssuerPublicKey>(CKA_HASH_OF_ISSUER_PUBLIC_KEY)
        .ReadOnly()
        .Unlisted(),
    Attribute<&X509::GetUrl, &X509::SetUrl>(CKA_URL).ReadOnly().Unlisted(),
    Attribute<&X509::GetJavaMidpSecurityDomain, &X509::SetJavaMidpSecurityDomain>(CKA_JAVA_MIDP_SECURITY_DOMAIN)
        .ReadOnly()
        .Unlisted(),
};

}  // namespace

constinit const AttributeLevel TokX509Certificate::kAttributes{kRules, &TokCertificate::kAttributes};

bool TokX509Certificate::IsTemplateFor(const AttributeTemplate& theTemplate) {
    return theTemplate.FindULong(CKA_CLASS) == CKO_CERTIFICATE &&
           theTemplate.FindULong(CKA_CERTIFICATE_TYPE) == CKC_X_509;
}

void TokX509Certificate::Create(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    Init(theOwner, theTemplate);
    Require(!GetSubject().empty(), CKR_TEMPLATE_INCOMPLETE);
}

void TokX509Certificate::Init(const TokenPtr& theOwner, AttributeTemplate& theTemplate) {
    TokCertificate::Init(theOwner, theTemplate);
    Require(!GetValue().empty(), CKR_TEMPLATE_INCOMPLETE);
}

}  // namespace ulpk
