// RSA key templates from the data file.
#include "tests/host/rsa.h"

#include "tests/common/known_answers.h"

namespace test {

// Takes the modulus from the key record of the given size and adds the exponent 65537, whose bytes
// 1, 0, 1 read the same in either byte order. RsaPrivateKey extends this template, and
// ImportRsaPair creates objects from both.
Template RsaPublicKey(int theBits) {
    return {{CKA_CLASS, CKO_PUBLIC_KEY},
            {CKA_KEY_TYPE, CK_KEY_TYPE{CKK_RSA}},
            {CKA_MODULUS, RsaKey(theBits).Hex("n")},
            {CKA_PUBLIC_EXPONENT, Bytes{1, 0, 1}}};
}

Template RsaPrivateKey(int theBits) {
    const Record key = RsaKey(theBits);
    // With replaces the public class by the private one, while the key type, modulus and public
    // exponent carry over.
    return RsaPublicKey(theBits).With({{CKA_CLASS, CKO_PRIVATE_KEY},
                                       {CKA_PRIVATE_EXPONENT, key.Hex("d")},
                                       {CKA_PRIME_1, key.Hex("p")},
                                       {CKA_PRIME_2, key.Hex("q")},
                                       {CKA_EXPONENT_1, key.Hex("dp")},
                                       {CKA_EXPONENT_2, key.Hex("dq")},
                                       {CKA_COEFFICIENT, key.Hex("qinv")}});
}

KeyPair ImportRsaPair(const Session& theSession, int theBits, const Template& thePublic, const Template& thePrivate) {
    // The caller's attributes are applied last, so they win over the fixed ones. Each dereference
    // throws if its creation failed.
    return {*theSession.Create(RsaPublicKey(theBits).With(thePublic)),
            *theSession.Create(RsaPrivateKey(theBits).With(thePrivate))};
}

}  // namespace test
