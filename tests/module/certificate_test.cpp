// X.509 certificates.
#include "tests/host/fixture.h"
#include "tests/host/objects.h"
#include "tests/host/planted.h"

namespace test {
namespace {

using Certificate = TokenTest;

// Certificates are created through the session, or planted as files, and what searches, readings,
// changes and copies answer is compared with attribute templates. The same template often serves
// twice, first to find the object and then as the list of values to expect. Tests that check what
// the token keeps call Restart first and then search again, because they carry no handle across
// it. With and Without derive each variant from a good template, so that a failure points at the
// attribute that was varied.
TEST_F(Certificate, IsReadBackAndFoundByEveryAttribute) {
    for (const bool isPrivate : {false, true}) {
        const Template full = FullCertificateTemplate().With({{CKA_PRIVATE, isPrivate}});
        Must(session_.Create(full).rv);

        Restart();
        const CK_OBJECT_HANDLE found = session_.FindOne(full);
        ExpectAttributes(found, full);
        // One flipped bit in a single attribute must be enough to miss the certificate, so a
        // search that ignored that attribute would fail here. The flip needs a first byte, so the
        // full template can hold no empty value.
        for (Attribute other : full) {
            other.bytes[0] ^= 1;
            EXPECT_THAT(*session_.Find(full.With({other})), testing::Not(testing::Contains(found))) << other.type;
        }
    }
}

TEST_F(Certificate, StartsUntrustedAndWithoutDates) {
    // A date of eight spaces is accepted and reads back as empty, just like the end date that is
    // not given at all.
    Must(session_.Create(CertificateTemplate().With({{CKA_START_DATE, "        "}})).rv);
    Restart();
    const Template defaults{{CKA_TRUSTED, false},
                            {CKA_CERTIFICATE_CATEGORY, CK_ULONG{0}},
                            {CKA_JAVA_MIDP_SECURITY_DOMAIN, CK_ULONG{0}},
                            {CKA_START_DATE, ""},
                            {CKA_END_DATE, ""},
                            {CKA_CHECK_VALUE, ""}};
    ExpectAttributes(session_.FindOne(defaults), defaults);
}

TEST_F(Certificate, RefusesAnIncompleteOrMalformedTemplate) {
    const Template good = CertificateTemplate();
    // Each case departs from the good template in one attribute. An empty value or subject counts
    // as missing, while a value of the wrong size, such as two bytes for a CK_ULONG, is invalid.
    const std::pair<Template, CK_RV> cases[] = {
        {good.Without(CKA_VALUE), CKR_TEMPLATE_INCOMPLETE},
        {good.Without(CKA_SUBJECT), CKR_TEMPLATE_INCOMPLETE},
        {good.Without(CKA_CERTIFICATE_TYPE), CKR_TEMPLATE_INCOMPLETE},
        {good.With({{CKA_VALUE, ""}}), CKR_TEMPLATE_INCOMPLETE},
        {good.With({{CKA_SUBJECT, ""}}), CKR_TEMPLATE_INCOMPLETE},
        {good.With({{CKA_CERTIFICATE_TYPE, CKC_X_509_ATTR_CERT}}), CKR_TEMPLATE_INCOMPLETE},
        {good.With({{CKA_TRUSTED, true}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {good.With({{CKA_CERTIFICATE_CATEGORY, Bytes(2)}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {good.With({{CKA_END_DATE, "2034"}}), CKR_ATTRIBUTE_VALUE_INVALID},
        {good.With({{CKA_MODULUS, "n"}}), CKR_ATTRIBUTE_TYPE_INVALID},
    };
    for (const auto& entry : cases) EXPECT_EQ(session_.Create(entry.first).rv, entry.second) << &entry - cases;
    // A refused creation must leave neither an object to find nor a file on the token.
    EXPECT_EQ(*session_.Find(AllCertificates()), Handles());
    EXPECT_EQ(planted::GetFiles(), planted::Files());
}

TEST_F(Certificate, OnlyItsLabelIdIssuerAndSerialNumberChange) {
    const CK_OBJECT_HANDLE certificate = *session_.Create(FullCertificateTemplate());
    const Template change{{CKA_LABEL, "l"}, {CKA_ID, ""}, {CKA_ISSUER, "other"}, {CKA_SERIAL_NUMBER, "43"}};
    Template fixed = FullCertificateTemplate();
    for (const Attribute& entry : change) fixed = fixed.Without(entry.type);
    // Each attribute is tried in a call of its own, since in a joint call one refusal would hide
    // that another attribute is writable.
    for (Attribute entry : fixed) {
        entry.bytes[0] ^= 1;
        EXPECT_EQ(session_.Set(certificate, {entry}), CKR_ATTRIBUTE_READ_ONLY) << entry.type;
    }
    Must(session_.Set(certificate, change));

    Restart();
    // The fixed part is compared too, which shows that the refused calls changed nothing.
    ExpectAttributes(session_.FindOne(AllCertificates()), fixed.With(change));
}

TEST_F(Certificate, TheOfficerCanMakeATrustedOneForTheSessionOnly) {
    // PKCS #11 lets only one kind of user be logged in at a time, so the user must leave before
    // the officer can log in.
    Must(C_Logout(session_));
    Must(session_.Login(CKU_SO, kSoPin));
    const Template trusted = CertificateTemplate().With({{CKA_TRUSTED, true}});
    EXPECT_EQ(session_.Create(trusted).rv, CKR_USER_NOT_LOGGED_IN);

    const CK_OBJECT_HANDLE certificate = *session_.Create(trusted.With({{CKA_TOKEN, false}}));
    // The label of an untrusted certificate may change, so it is the trust that forbids it here.
    EXPECT_EQ(session_.Set(certificate, {{CKA_LABEL, "new"}}), CKR_ATTRIBUTE_READ_ONLY);
    ExpectAttributes(certificate, trusted.With({{CKA_LABEL, ""}}));
}

TEST_F(Certificate, TrustFoundOnTheTokenIsHonouredButNotCopied) {
    // The files are planted directly because C_CreateObject makes no trusted certificate on the
    // token. File 1 holds the value and file 2 the attributes.
    planted::AddObject({planted::kCertificate, 1, 2}, {planted::FlagWord(7), {CKA_ID, "root"}}, ToBytes("DER"));
    Restart();
    const CK_OBJECT_HANDLE root = session_.FindOne(AllCertificates().With({{CKA_TRUSTED, true}}));
    EXPECT_EQ(session_.Set(root, {{CKA_ID, "other"}}), CKR_ATTRIBUTE_READ_ONLY);
    ExpectAttributes(root, {{CKA_ID, "root"}, {CKA_SUBJECT, ""}, {CKA_VALUE, "DER"}});

    EXPECT_EQ(session_.Copy(root, {{CKA_TRUSTED, true}}).rv, CKR_ATTRIBUTE_READ_ONLY);
    // The copy starts untrusted, which is why it accepts the new id that its source refused.
    ExpectAttributes(*session_.Copy(root, {{CKA_ID, "other"}}), {{CKA_TRUSTED, false}, {CKA_ID, "other"}});
    EXPECT_EQ(C_DestroyObject(session_, root), CKR_OK);
}

TEST_F(Certificate, ACopyLeavesCategoryCheckValueAndIssuerHashBehind) {
    const CK_OBJECT_HANDLE source = *session_.Create(FullCertificateTemplate());
    // Destroying a first copy must not harm the source, which is copied again and later found
    // whole.
    Must(C_DestroyObject(session_, *session_.Copy(source)));
    Must(session_.Copy(source, {{CKA_LABEL, "copy"}}).rv);

    Restart();
    const Template lost{
        {CKA_CERTIFICATE_CATEGORY, CK_ULONG{0}}, {CKA_CHECK_VALUE, ""}, {CKA_HASH_OF_ISSUER_PUBLIC_KEY, ""}};
    EXPECT_THAT(
        *session_.Find(AllCertificates()),
        testing::ElementsAre(session_.FindOne(FullCertificateTemplate()),
                             session_.FindOne(FullCertificateTemplate().With(lost).With({{CKA_LABEL, "copy"}}))));
}

}  // namespace
}  // namespace test
