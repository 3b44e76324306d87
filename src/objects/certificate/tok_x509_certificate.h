// An X.509 certificate as the token keeps it.
#pragma once

#include "objects/certificate/generic_x509_certificate.h"
#include "token/stored/stored_object.h"

namespace orb {

class TokX509Certificate final : public StoredObject<ulpk::TokX509Certificate> {
public:
    static ulpk::StorageObjectPtr CreateInstance();
    static bool MatchesTemplate(const ulpk::AttributeTemplate& theTemplate) { return IsTemplateFor(theTemplate); }

    bool IsTrusted() const override { return GetFlag(kFlagTrusted); }
    void SetTrusted(bool theValue) override { SetFlag(kFlagTrusted, theValue); }
    CK_ULONG GetCertificateCategory() const override { return GetNumberField(CKA_CERTIFICATE_CATEGORY); }
    void SetCertificateCategory(CK_ULONG theCategory) override {
        SetNumberField(CKA_CERTIFICATE_CATEGORY, theCategory);
    }
    pel::BufferDynamic GetCheckValue() const override { return GetField(CKA_CHECK_VALUE); }
    void SetCheckValue(pel::ByteView theValue) override { SetField(CKA_CHECK_VALUE, theValue); }
    CK_DATE GetStartDate() const override { return GetDateField(CKA_START_DATE); }
    void SetStartDate(const CK_DATE& theDate) override { SetDateField(CKA_START_DATE, theDate); }
    CK_DATE GetEndDate() const override { return GetDateField(CKA_END_DATE); }
    void SetEndDate(const CK_DATE& theDate) override { SetDateField(CKA_END_DATE, theDate); }

    pel::BufferDynamic GetSubject() const override { return GetField(CKA_SUBJECT); }
    void SetSubject(pel::ByteView theSubject) override { SetField(CKA_SUBJECT, theSubject); }
    pel::BufferDynamic GetId() const override { return GetField(CKA_ID); }
    void SetId(pel::ByteView theId) override { SetField(CKA_ID, theId); }
    pel::BufferDynamic GetIssuer() const override { return GetField(CKA_ISSUER); }
    void SetIssuer(pel::ByteView theIssuer) override { SetField(CKA_ISSUER, theIssuer); }
    pel::BufferDynamic GetSerialNumber() const override { return GetField(CKA_SERIAL_NUMBER); }
    void SetSerialNumber(pel::ByteView theNumber) override { SetField(CKA_SERIAL_NUMBER, theNumber); }
    qor::SafeBuffer GetValue() const override { return GetLazyValue(); }
    void SetValue(pel::ByteView theValue) override { SetLazyValue(theValue); }
    pel::BufferDynamic GetHashOfSubjectPublicKey() const override { return GetField(CKA_HASH_OF_SUBJECT_PUBLIC_KEY); }
    void SetHashOfSubjectPublicKey(pel::ByteView theHash) override {
        SetField(CKA_HASH_OF_SUBJECT_PUBLIC_KEY, theHash);
    }
    pel::BufferDynamic GetHashOfIssuerPublicKey() const override { return GetField(CKA_HASH_OF_ISSUER_PUBLIC_KEY); }
    void SetHashOfIssuerPublicKey(pel::ByteView theHash) override { SetField(CKA_HASH_OF_ISSUER_PUBLIC_KEY, theHash); }
    pel::BufferDynamic GetUrl() const override { return GetField(CKA_URL); }
    void SetUrl(pel::ByteView theUrl) override { SetField(CKA_URL, theUrl); }
    CK_ULONG GetJavaMidpSecurityDomain() const override { return GetNumberField(CKA_JAVA_MIDP_SECURITY_DOMAIN); }
    void SetJavaMidpSecurityDomain(CK_ULONG theDomain) override {
        SetNumberField(CKA_JAVA_MIDP_SECURITY_DOMAIN, theDomain);
    }

    ulpk::ObjectPtr Copy() const override;
    std::string Dump() const override { return Describe("KeyID", CKA_ID); }

private:
    const StoredLayout& GetLayout() const override;
};

}  // namespace orb
