// The file layout of a certificate, and what a copy leaves behind.
#include "objects/certificate/tok_x509_certificate.h"

namespace orb {
namespace {

constexpr StoredLayout::Field kFields[] = {
    {CKA_CERTIFICATE_CATEGORY},
    {CKA_JAVA_MIDP_SECURITY_DOMAIN},
    {CKA_LABEL},
    {CKA_CHECK_VALUE},
    {CKA_START_DATE},
    {CKA_END_DATE},
    {CKA_SUBJECT},
    {CKA_ID},
    {CKA_ISSUER},
    {CKA_SERIAL_NUMBER},
    {CKA_URL},
    {CKA_HASH_OF_SUBJECT_PUBLIC_KEY},
    {CKA_HASH_OF_ISSUER_PUBLIC_KEY},
};
constexpr StoredLayout kLayout{StoredKind::kX509Certificate, kCommonFlags | kFlagTrusted, kFields};

}  // namespace

ulpk::StorageObjectPtr TokX509Certificate::CreateInstance() {
    return std::make_shared<TokX509Certificate>();
}

/// Trust, and what vouches for the original, does not pass to a copy.
ulpk::ObjectPtr TokX509Certificate::Copy() const {
    const auto copy = CopyAs<TokX509Certificate>();
    copy->SetTrusted(false);
    copy->SetCertificateCategory(0);
    copy->SetCheckValue({});
    copy->SetHashOfIssuerPublicKey({});
    return copy;
}

const StoredLayout& TokX509Certificate::GetLayout() const {
    return kLayout;
}

}  // namespace orb
