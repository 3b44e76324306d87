// The attributes that every certificate has. None changes after creation.
#include "objects/certificate/generic_certificate.h"

#include "framework/object/protection_rules.h"

namespace ulpk {
namespace {

using Certificate = TokCertificate;

constexpr AttributeRule kRules[] = {
    Attribute<&Certificate::GetCertificateType>(CKA_CERTIFICATE_TYPE).IgnoredAtInit().ReadOnly().Unlisted(),
    TrustedAttribute<&Certificate::IsTrusted, &Certificate::SetTrusted>().Unlisted(),
    Attribute<&Certificate::GetCertificateCategory, &Certificate::SetCertificateCategory>(CKA_CERTIFICATE_CATEGORY)
        .ReadOnly()
        .Unlisted(),
    Attribute<&Certificate::GetCheckValue, &Certificate::SetCheckValue>(CKA_CHECK_VALUE).ReadOnly().Unlisted(),
    Attribute<&Certificate::GetStartDate, &Certificate::SetStartDate>(CKA_START_DATE).ReadOnly().Unlisted(),
    Attribute<&Certificate::GetEndDate, &Certificate::SetEndDate>(CKA_END_DATE).ReadOnly().Unlisted(),
};

}  // namespace

constinit const AttributeLevel TokCertificate::kAttributes{kRules, &TokStorageObject::kAttributes};

CK_RV TokCertificate::SetAttributeValue(AttributeTemplate& theTemplate) {
    return IsTrusted() ? CKR_ATTRIBUTE_READ_ONLY : TokStorageObject::SetAttributeValue(theTemplate);
}

}  // namespace ulpk
