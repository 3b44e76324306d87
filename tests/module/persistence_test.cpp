// Every attribute of every stored class reads the same after a fresh initialisation as before it.
#include <map>

#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/objects.h"
#include "tests/host/rsa.h"

namespace test {
namespace {

/// Each of the flags, with the same value.
Template Flags(std::initializer_list<CK_ATTRIBUTE_TYPE> theTypes, bool theValue) {
    // With leaves its receiver alone and returns the result, so each round has to assign it back.
    // An empty list gives an empty template.
    Template flags;
    for (const CK_ATTRIBUTE_TYPE type : theTypes) flags = flags.With({{type, theValue}});
    return flags;
}

// With these, a template names all that its kind of object may be given, and every flag that it gives has the same
// value.

Template ObjectAttributes(bool theFlags) {
    // The label does not follow theFlags, so it is stored in both rounds of the test.
    return Flags({CKA_MODIFIABLE, CKA_COPYABLE}, theFlags).With({{CKA_LABEL, "label"}});
}

// The dates do not follow theFlags either. The start date is a leap day, which a date check that
// knows only 28 days in February would refuse.
Template KeyAttributes(bool theFlags) {
    return ObjectAttributes(theFlags).With(
        {{CKA_ID, "id"}, {CKA_START_DATE, "20240229"}, {CKA_END_DATE, "20341231"}, {CKA_DERIVE, theFlags}});
}

Template PublicKeyAttributes(bool theFlags) {
    return KeyAttributes(theFlags)
        .With(Flags({CKA_ENCRYPT, CKA_VERIFY, CKA_VERIFY_RECOVER, CKA_WRAP}, theFlags))
        .With({{CKA_SUBJECT, "subject"}});
}

Template ProtectedKeyAttributes(bool theFlags) {
    return KeyAttributes(theFlags).With(
        Flags({CKA_DECRYPT, CKA_SIGN, CKA_UNWRAP, CKA_SENSITIVE, CKA_EXTRACTABLE, CKA_WRAP_WITH_TRUSTED}, theFlags));
}

// CKA_PRIVATE is left out on purpose: an RSA private key refuses the value false, so the rows that
// use this template would fail when theFlags is false.
Template PrivateKeyAttributes(bool theFlags) {
    return ProtectedKeyAttributes(theFlags)
        .With(Flags({CKA_SIGN_RECOVER, CKA_ALWAYS_AUTHENTICATE}, theFlags))
        .With({{CKA_SUBJECT, "subject"}});
}

/// A public GOST key is always extractable: any program reads its file.
Template SecretKeyAttributes(bool theFlags) {
    // The last With has to stay last. ProtectedKeyAttributes has already given CKA_EXTRACTABLE the
    // value of theFlags, and a later With replaces an earlier value of the same type, so the
    // attribute ends as true in both rounds.
    return ProtectedKeyAttributes(theFlags)
        .With(Flags({CKA_ENCRYPT, CKA_VERIFY, CKA_WRAP, CKA_PRIVATE}, theFlags))
        .With({{CKA_EXTRACTABLE, true}});
}

/// A way to make objects: C_CreateObject of the first template, unless there is a mechanism.
struct Row {
    const char* name;
    Template first;
    std::optional<CK_MECHANISM_TYPE> generator = {};
    std::optional<Template> privateKey = {};  ///< The generator makes a pair.

    // The handles of the new objects are dropped here. The test finds the objects again by
    // searching, which it must do anyway after the restart.
    void Make(const Session& theSession) const {
        if (!generator) return Must(theSession.Create(first).rv);
        // What counts is whether privateKey is set, not whether it holds anything: the bare DSTU
        // pair passes an empty Template() and still gets a pair.
        Must(privateKey ? theSession.GenerateKeyPair(*generator, first, *privateKey).rv
                        : theSession.GenerateKey(*generator, first).rv);
    }
};

std::vector<Row> MakeRows(bool theFlags) {
    // Kept apart from the attribute templates because not every row can take it. Generating an RSA
    // pair refuses a public key with CKA_PRIVATE true, while importing one accepts it.
    const Template privacy{{CKA_PRIVATE, theFlags}};
    const Template rsaSize{{CKA_MODULUS_BITS, 512}};
    const Template dstuCurve{{CKA_EC_PARAMS, DstuParams()}};
    const Template dstuPublic = DstuPublicKey(257, Bytes(33, 7));
    const Template dstuPrivate = DstuPrivateKey(257, Bytes(32, 7));
    return {
        {"bare data", {{CKA_CLASS, CKO_DATA}}},
        {"data", DataTemplate().With(ObjectAttributes(theFlags)).With(privacy)},
        {"bare certificate", CertificateTemplate()},
        {"certificate", FullCertificateTemplate().With(ObjectAttributes(theFlags)).With(privacy)},

        {"bare RSA public key", RsaPublicKey()},
        {"RSA public key", RsaPublicKey().With(PublicKeyAttributes(theFlags)).With(privacy)},
        {"bare RSA private key", RsaPrivateKey()},
        {"RSA private key", RsaPrivateKey().With(PrivateKeyAttributes(theFlags))},
        {"RSA pair", rsaSize.With(PublicKeyAttributes(theFlags)), CKM_RSA_PKCS_KEY_PAIR_GEN,
         PrivateKeyAttributes(theFlags)},

        {"bare DSTU public key", dstuPublic},
        {"DSTU public key", dstuPublic.With(PublicKeyAttributes(theFlags)).With(privacy)},
        {"bare DSTU private key", dstuPrivate},
        {"DSTU private key", dstuPrivate.With(PrivateKeyAttributes(theFlags))},
        {"DSTU private key without a value", dstuPrivate.Without(CKA_VALUE)},
        {"bare DSTU pair", dstuCurve, CKM_DSTU4145_KEY_PAIR_GEN, Template()},
        {"DSTU pair", dstuCurve.With(PublicKeyAttributes(theFlags)), CKM_DSTU4145_KEY_PAIR_GEN,
         PrivateKeyAttributes(theFlags)},

        {"GOST parameters", GostParams(11, SBox(2)).With({{CKA_LABEL, "label"}}).With(privacy)},
        {"bare GOST key", GostKey()},
        {"GOST key", GostKey(Bytes(32, 7), 3).With(SecretKeyAttributes(theFlags))},
        {"GOST key with a readable value", GostKey().With({{CKA_EXTRACTABLE, true}, {CKA_GOST_SBOXES, ""}})},
        {"GOST key without a value", GostKey().Without(CKA_VALUE).With({{CKA_EXTRACTABLE, true}})},
        {"GOST key that was always safe", {{CKA_SENSITIVE, true}, {CKA_EXTRACTABLE, false}}, CKM_GOST28147_KEY_GEN},
        {"generated GOST key", SecretKeyAttributes(theFlags), CKM_GOST28147_KEY_GEN},
    };
}

/// Every number that PKCS#11 2.30 could give to an attribute of these classes, and ours.
std::vector<CK_ATTRIBUTE_TYPE> AllAttributeTypes() {
    // These three lie outside the range that the loop below walks, so they are listed by hand. A
    // further attribute beyond CKA_WRAP_WITH_TRUSTED has to be added here too.
    std::vector<CK_ATTRIBUTE_TYPE> types{CKA_ALLOWED_MECHANISMS, CKA_GOST_SBOXES, CKA_UL_KEY_GENERATION_DATE};
    // The range runs from 0 to 0x210, which makes 529 numbers, 532 with the three above. Many of
    // them name no attribute, and ReadStored drops those by their refusal.
    for (CK_ATTRIBUTE_TYPE type = CKA_CLASS; type <= CKA_WRAP_WITH_TRUSTED; ++type) types.push_back(type);
    return types;
}

class Persistence : public TokenTest {
protected:
    /// The refusal or the value of each attribute, by class and type.
    using Readings = std::map<std::pair<CK_OBJECT_CLASS, CK_ATTRIBUTE_TYPE>, std::pair<CK_RV, std::string>>;

    // Handles of the stored objects that the test itself has made. It searches anew at each call,
    // so it also serves after a restart, when earlier handles no longer count.
    Handles FindStored() const {
        Handles stored = *session_.Find({{CKA_TOKEN, true}});
        // The search by CKA_TOKEN also returns the built-in objects. Left in, they would upset the
        // count of stored objects, and the test would try to destroy them.
        std::erase_if(stored, [&](CK_OBJECT_HANDLE object) {
            CK_ULONG size = 0;
            Must(C_GetObjectSize(session_, object, &size));
            return size == 0;  // Built in.
        });
        return stored;
    }

    // The key is class and type, not the handle, since a handle may differ after a restart. Two
    // objects of one class would overwrite each other's readings, so a row may store only one of
    // each class, as a pair does.
    Readings ReadStored() const {
        Readings readings;
        for (const CK_OBJECT_HANDLE object : FindStored()) {
            CK_OBJECT_CLASS objectClass = 0;
            // Read straight into a CK_OBJECT_CLASS, because the class is needed as a number for
            // the map key, while Get returns bytes.
            CK_ATTRIBUTE entry{CKA_CLASS, &objectClass, sizeof objectClass};
            Must(C_GetAttributeValue(session_, object, &entry, 1));
            for (const CK_ATTRIBUTE_TYPE type : AllAttributeTypes()) {
                const auto [rv, bytes] = session_.Get(object, type);
                // Other refusals, such as that of a sensitive value, are kept with their code. An
                // attribute that turns readable, or appears or vanishes after the restart,
                // therefore makes the maps differ.
                if (rv != CKR_ATTRIBUTE_TYPE_INVALID) readings[{objectClass, type}] = {rv, ToHex(bytes)};
            }
        }
        return readings;
    }
};

TEST_F(Persistence, EveryAttributeSurvivesAFreshInitialisation) {
    // Both values are needed: a flag that was never stored would still read right in the round
    // whose value equals its default.
    for (const bool flags : {false, true}) {
        for (const Row& row : MakeRows(flags)) {
            SCOPED_TRACE(std::string(row.name) + (flags ? ", flags set" : ", flags clear"));
            row.Make(session_);
            const Readings before = ReadStored();

            Restart();
            EXPECT_THAT(ReadStored(), testing::ContainerEq(before));
            const Handles stored = FindStored();
            // Two empty maps would compare equal above, so the count proves that the objects were
            // there to be read.
            ASSERT_EQ(stored.size(), row.privateKey ? 2U : 1U);
            // The next row must start with nothing of this one, or its count and its readings
            // would mix with these.
            for (const CK_OBJECT_HANDLE object : stored) Must(C_DestroyObject(session_, object));
        }
    }
}

}  // namespace
}  // namespace test
