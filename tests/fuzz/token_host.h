// What every fuzz target does as a host: a module over a simulated token that holds one object of each kind, and a
// walk that reads and uses whatever objects a session sees.
#pragma once

#include "tests/host/fixture.h"
#include "tests/host/session.h"

namespace fuzz {

/// The attributes that the module's objects have, for reading them and for templates.
inline constexpr CK_ATTRIBUTE_TYPE kAttributeTypes[] = {CKA_CLASS,
                                                        CKA_TOKEN,
                                                        CKA_PRIVATE,
                                                        CKA_LABEL,
                                                        CKA_APPLICATION,
                                                        CKA_VALUE,
                                                        CKA_OBJECT_ID,
                                                        CKA_CERTIFICATE_TYPE,
                                                        CKA_ISSUER,
                                                        CKA_SERIAL_NUMBER,
                                                        CKA_TRUSTED,
                                                        CKA_CERTIFICATE_CATEGORY,
                                                        CKA_KEY_TYPE,
                                                        CKA_SUBJECT,
                                                        CKA_ID,
                                                        CKA_SENSITIVE,
                                                        CKA_ENCRYPT,
                                                        CKA_DECRYPT,
                                                        CKA_WRAP,
                                                        CKA_UNWRAP,
                                                        CKA_SIGN,
                                                        CKA_SIGN_RECOVER,
                                                        CKA_VERIFY,
                                                        CKA_VERIFY_RECOVER,
                                                        CKA_DERIVE,
                                                        CKA_START_DATE,
                                                        CKA_END_DATE,
                                                        CKA_MODULUS,
                                                        CKA_MODULUS_BITS,
                                                        CKA_PUBLIC_EXPONENT,
                                                        CKA_PRIVATE_EXPONENT,
                                                        CKA_PRIME_1,
                                                        CKA_PRIME_2,
                                                        CKA_EXPONENT_1,
                                                        CKA_EXPONENT_2,
                                                        CKA_COEFFICIENT,
                                                        CKA_VALUE_LEN,
                                                        CKA_EXTRACTABLE,
                                                        CKA_LOCAL,
                                                        CKA_NEVER_EXTRACTABLE,
                                                        CKA_ALWAYS_SENSITIVE,
                                                        CKA_KEY_GEN_MECHANISM,
                                                        CKA_MODIFIABLE,
                                                        CKA_COPYABLE,
                                                        CKA_DESTROYABLE,
                                                        CKA_EC_PARAMS,
                                                        CKA_EC_POINT,
                                                        CKA_WRAP_WITH_TRUSTED,
                                                        CKA_ALWAYS_AUTHENTICATE,
                                                        CKA_CHECK_VALUE,
                                                        CKA_URL,
                                                        CKA_ALLOWED_MECHANISMS,
                                                        CKA_HASH_OF_SUBJECT_PUBLIC_KEY,
                                                        CKA_GOST_SBOXES,
                                                        CKA_UL_KEY_GENERATION_DATE};

/// A fresh service whose token has both PINs, a GOST 28147-89 key, DSTU 4145 and RSA key pairs, a data object and a
/// certificate. The token is made once; every call restores the same one.
void StartWithPreparedToken();

/// With the system's locks and these settings, if any.
CK_RV Initialize(const char* theSettings = nullptr);
/// So that no input leaves anything behind for the next.
using test::FinalizeFully;

/// For each object that the session finds: reads its attributes, signs, verifies and enciphers with it, labels,
/// copies and finally destroys it. Every failure is the token's or the input's, and is passed over.
void ExerciseObjects(const test::Session& theSession);

}  // namespace fuzz
