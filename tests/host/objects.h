// Templates that find data objects and certificates, and that make them: public, and on the token.
#pragma once

#include "tests/host/template.h"

namespace test {

inline Template AllData() {
    return {{CKA_CLASS, CKO_DATA}};
}

inline Template AllCertificates() {
    return {{CKA_CLASS, CKO_CERTIFICATE}};
}

inline Template DataTemplate() {
    return {{CKA_CLASS, CKO_DATA},
            {CKA_LABEL, "note"},
            {CKA_APPLICATION, "mail"},
            {CKA_OBJECT_ID, "1.2"},
            {CKA_VALUE, "value"}};
}

/// The least that a certificate needs. The module never parses the value.
inline Template CertificateTemplate() {
    return {{CKA_CLASS, CKO_CERTIFICATE}, {CKA_CERTIFICATE_TYPE, CKC_X_509}, {CKA_SUBJECT, "sub"}, {CKA_VALUE, "DER"}};
}

/// A certificate with every attribute that the user can give one.
inline Template FullCertificateTemplate() {
    return CertificateTemplate().With({{CKA_LABEL, "L"},
                                       {CKA_ID, "I"},
                                       {CKA_ISSUER, "iss"},
                                       {CKA_SERIAL_NUMBER, "42"},
                                       {CKA_TRUSTED, false},
                                       {CKA_CERTIFICATE_CATEGORY, 2},
                                       {CKA_JAVA_MIDP_SECURITY_DOMAIN, 3},
                                       {CKA_CHECK_VALUE, "chk"},
                                       {CKA_START_DATE, "20240101"},
                                       {CKA_END_DATE, "20341231"},
                                       {CKA_URL, "U"},
                                       {CKA_HASH_OF_SUBJECT_PUBLIC_KEY, "hs"},
                                       {CKA_HASH_OF_ISSUER_PUBLIC_KEY, "hi"}});
}

}  // namespace test
