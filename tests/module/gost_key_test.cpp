// GOST keys and domain parameters as objects: their attributes, their S-boxes and their files.
#include <algorithm>
#include <functional>
#include <optional>

#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/planted.h"
#include "tests/sim/client.h"
#include "tests/sim/commands.h"

namespace test {
namespace {

/// Whatever lies in the public files (below 128), read as another program would: a connection of its own, a device
/// session, and no PIN.
Bytes ReadPublicFiles() {
    // Private objects have their files from 128 up: the format test at the end finds a private key
    // in 128 and 129, and public parameters in file 2.
    constexpr uint8_t kFirstPrivateFile = 128;
    // The read command carries the count in one byte, so a chunk may not exceed 255.
    constexpr size_t kChunk = 192;
    sim::Client program;
    EXPECT_EQ(program.Connect(), 0U);
    program.Send(sim::Apdu(0x36));
    const Bytes deviceSession = sim::PayloadOf(program.answer);
    Bytes contents;
    for (uint8_t file = 1; file < kFirstPrivateFile; ++file) {
        program.Send(sim::Apdu(0x03, sim::Fields().Put(deviceSession).U8(file)));
        // A number without a readable file is passed over, so gaps between the files do no harm.
        if (sim::StatusOf(program.answer) != sim::Status::kOk) continue;
        const Bytes sizeField = sim::PayloadOf(program.answer);
        // The size comes low byte first: the bytes 2c 01 mean 300. Such a file is read as 192
        // bytes at offset 0 and 108 at offset 192.
        const size_t size = size_t{sizeField.at(0)} | size_t{sizeField.at(1)} << 8U;
        for (size_t offset = 0; offset < size; offset += kChunk) {
            const size_t count = std::min(kChunk, size - offset);
            program.Send(sim::Apdu(0x05, sim::Fields().Put(deviceSession).U8(file).U16(offset).U8(count)));
            const Bytes chunk = sim::PayloadOf(program.answer);
            contents.insert(contents.end(), chunk.begin(), chunk.end());
        }
    }
    program.Send(sim::Apdu(0x37, sim::Fields().Put(deviceSession)));
    return contents;
}

// Finds the part as one unbroken run. An empty part counts as found in anything but empty
// contents.
bool Holds(const Bytes& theBytes, const Bytes& thePart) {
    return std::search(theBytes.begin(), theBytes.end(), thePart.begin(), thePart.end()) != theBytes.end();
}

// Tests of GOST keys built around one known answer. A key that must have kept its value and S-box
// is checked by encrypting the record's plaintext, which works even where the value itself cannot
// be read. The small templates are meant to be joined with With() to say where a key lives and
// whether it may leave.
class GostKeyObject : public TokenTest {
protected:
    /// The key has the value and the S-box of known_.
    bool GivesKnownAnswer(CK_OBJECT_HANDLE theKey) const {
        return *session_.Encrypt(CKM_GOST28147_ECB, theKey, known_.Hex("plain")) == known_.Hex("cipher");
    }
    // The search asks for no more than the class, so it suits tests that hold a single secret key
    // at that point.
    CK_OBJECT_HANDLE FindKey() const { return session_.FindOne({{CKA_CLASS, CKO_SECRET_KEY}}); }
    // A file that does not exist gives the same empty text as one without contents.
    static std::string FileInHex(uint8_t theId) { return ToHex(sim::PeekFile(theId).value_or(Bytes())); }

    // Must stay the first of these members: they are initialised in the order of declaration, and
    // the value and both S-boxes are taken from it.
    const Record known_ = KnownAnswers("ecb").at(2);
    const Bytes value_ = known_.Hex("key");
    const Bytes sbox_ = SBox(known_.Number("sbox"));
    const Template public_{{CKA_PRIVATE, false}};
    const Template open_{{CKA_EXTRACTABLE, true}};
    const Template session_only_{{CKA_TOKEN, false}};
    /// Not known_'s.
    const Bytes other_ = SBox(known_.Number("sbox") % 10 + 1);
    // What a test restores after it has set the token's free memory to zero.
    static constexpr size_t kFreeMemory = 256 * 1024;
};

TEST_F(GostKeyObject, HasItsDefaults) {
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey());
    // Compared as raw bytes, so the order of the list counts as well as its members.
    const CK_MECHANISM_TYPE allowed[] = {0x80420011, 0x80420012, 0x80420013, 0x80420014, 0x80420016};
    for (const CK_ATTRIBUTE_TYPE type :
         {CKA_TOKEN, CKA_PRIVATE, CKA_ENCRYPT, CKA_DECRYPT, CKA_WRAP, CKA_UNWRAP, CKA_SIGN, CKA_VERIFY})
        ExpectAttributes(key, {{type, true}});
    for (const CK_ATTRIBUTE_TYPE type : {CKA_DERIVE, CKA_LOCAL, CKA_SENSITIVE, CKA_EXTRACTABLE, CKA_TRUSTED})
        ExpectAttributes(key, {{type, false}});
    // A key made without an S-box takes No. 1 and reports it as the table, not as its name. A
    // value from the host has no generating mechanism to report.
    ExpectAttributes(key, {{CKA_VALUE_LEN, 32},
                           {CKA_GOST_SBOXES, SBoxValue(SBox(1))},
                           {CKA_KEY_GEN_MECHANISM, CK_UNAVAILABLE_INFORMATION},
                           {CKA_ALLOWED_MECHANISMS, BytesOf(allowed)}});
    // The check value is an unknown attribute for these keys, not an empty one.
    EXPECT_EQ(session_.Get(key, CKA_CHECK_VALUE).rv, CKR_ATTRIBUTE_TYPE_INVALID);
    // One usage attribute, even a false one, turns the defaults off.
    ExpectAttributes(*session_.Create(GostKey().With({{CKA_DERIVE, false}})), {{CKA_ENCRYPT, false}});
}

// Tries each attribute three ways: in a new key, as a change to a stored key, and in the template
// of a copy. The stored key hides its value by default, which is why its S-box is read-only here;
// an extractable key may take another.
TEST_F(GostKeyObject, RefusesWrongAttributesAtCreationAndLater) {
    struct Case {
        Attribute attribute;
        CK_RV atCreation;
        CK_RV later;
        /// When a copy's template answers otherwise than a change.
        std::optional<CK_RV> inACopy = std::nullopt;
    };
    const Case cases[] = {
        {{CKA_VALUE, Bytes(31)}, CKR_ATTRIBUTE_VALUE_INVALID, CKR_ATTRIBUTE_VALUE_INVALID},
        {{CKA_VALUE_LEN, 32}, CKR_ATTRIBUTE_READ_ONLY, CKR_ATTRIBUTE_READ_ONLY},
        // A key that hides its value keeps its S-box, and may only name it again.
        {{CKA_GOST_SBOXES, FromHex("0500")}, CKR_ATTRIBUTE_VALUE_INVALID, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_GOST_SBOXES, SBoxName(11)}, CKR_ATTRIBUTE_VALUE_INVALID, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_GOST_SBOXES, SBoxValue(Bytes(64))}, CKR_OK, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_GOST_SBOXES, SBoxName(known_.Number("sbox"))}, CKR_OK, CKR_OK},
        {{CKA_CHECK_VALUE, "abc"}, CKR_ATTRIBUTE_TYPE_INVALID, CKR_ATTRIBUTE_TYPE_INVALID},
        {{CKA_START_DATE, "2024022"}, CKR_ATTRIBUTE_VALUE_INVALID, CKR_ATTRIBUTE_VALUE_INVALID},
        {{CKA_LOCAL, true}, CKR_ATTRIBUTE_READ_ONLY, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_KEY_GEN_MECHANISM, 1}, CKR_ATTRIBUTE_READ_ONLY, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_ALLOWED_MECHANISMS, 1}, CKR_ATTRIBUTE_READ_ONLY, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_UL_KEY_GENERATION_DATE, "20240229120000"}, CKR_ATTRIBUTE_TYPE_INVALID, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_WRAP_TEMPLATE, ""}, CKR_ATTRIBUTE_TYPE_INVALID, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_UNWRAP_TEMPLATE, ""}, CKR_ATTRIBUTE_TYPE_INVALID, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_TRUSTED, true}, CKR_ATTRIBUTE_VALUE_INVALID, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_DERIVE, true}, CKR_OK, CKR_ATTRIBUTE_READ_ONLY},
        // A key made from a known value has never been safe, and may say only that; so may its copy.
        {{CKA_ALWAYS_SENSITIVE, true}, CKR_ATTRIBUTE_READ_ONLY, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_NEVER_EXTRACTABLE, true}, CKR_ATTRIBUTE_READ_ONLY, CKR_ATTRIBUTE_READ_ONLY},
        {{CKA_ALWAYS_SENSITIVE, false}, CKR_OK, CKR_ATTRIBUTE_READ_ONLY, CKR_OK},
        {{CKA_NEVER_EXTRACTABLE, false}, CKR_OK, CKR_ATTRIBUTE_READ_ONLY, CKR_OK},
        // These three move only towards safety.
        {{CKA_SENSITIVE, false}, CKR_OK, CKR_ATTRIBUTE_VALUE_INVALID},
        {{CKA_EXTRACTABLE, true}, CKR_OK, CKR_ATTRIBUTE_VALUE_INVALID},
        {{CKA_WRAP_WITH_TRUSTED, false}, CKR_OK, CKR_ATTRIBUTE_VALUE_INVALID},
        {{CKA_SENSITIVE, true}, CKR_OK, CKR_OK},
        {{CKA_EXTRACTABLE, false}, CKR_OK, CKR_OK},
        {{CKA_WRAP_WITH_TRUSTED, true}, CKR_OK, CKR_OK},
    };
    // One key takes all the rows in turn, and an accepted change stays in force for the rows after
    // it. Rows that set protecting flags therefore come last.
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey(value_, known_.Number("sbox")));
    for (const auto& [attribute, atCreation, later, inACopy] : cases) {
        SCOPED_TRACE(attribute.type);
        EXPECT_EQ(session_.Create(GostKey().With({attribute})).rv, atCreation);
        EXPECT_EQ(session_.Set(key, {attribute}), later);
        EXPECT_EQ(session_.Copy(key, {{CKA_TOKEN, false}, attribute}).rv, inACopy.value_or(later));
    }
    // The refused values and S-boxes, the table of zeros among them, have left no trace, while the
    // accepted flags below have stayed.
    EXPECT_TRUE(GivesKnownAnswer(key));
    ExpectAttributes(key, {{CKA_SENSITIVE, true}, {CKA_WRAP_WITH_TRUSTED, true}});
}

// Reading needs a key that is extractable and not sensitive; either flag alone hides the value. A
// search never matches on the value, even on a key that would show it, so it cannot be used to
// confirm a guess.
TEST_F(GostKeyObject, ShowsItsValueOnlyWhenNoFlagProtectsItAndToNoSearch) {
    const Template open = GostKey(value_).With({{CKA_EXTRACTABLE, true}});
    const CK_OBJECT_HANDLE key = *session_.Create(open);
    EXPECT_EQ(*session_.Get(key, CKA_VALUE), value_);
    EXPECT_EQ(session_.FindOne({{CKA_VALUE_LEN, 32}, {CKA_GOST_SBOXES, SBoxValue(SBox(1))}}), key);
    // Each attribute is searched for alone with the class. The value is the key's own and the name
    // is that of its own S-box, yet neither matches: the S-box is compared as the table that the
    // key reports.
    for (const Attribute& unmatched : Template{{CKA_VALUE, value_},
                                               {CKA_VALUE_LEN, 16},
                                               {CKA_GOST_SBOXES, SBoxName(1)},
                                               {CKA_CHECK_VALUE, ""},
                                               {CKA_WRAP_TEMPLATE, ""},
                                               {CKA_KEY_GEN_MECHANISM, 0UL}})
        EXPECT_EQ(*session_.Find({{CKA_CLASS, CKO_SECRET_KEY}, unmatched}), Handles()) << unmatched.type;

    for (const Attribute& protection : Template{{CKA_SENSITIVE, true}, {CKA_EXTRACTABLE, false}})
        EXPECT_EQ(session_.Get(*session_.Create(open.With({protection})), CKA_VALUE).rv, CKR_ATTRIBUTE_SENSITIVE);
}

TEST_F(GostKeyObject, IsGeneratedFromTheTokensRandomNumbers) {
    const Template open{{CKA_EXTRACTABLE, true}};
    const CK_OBJECT_HANDLE key = *session_.GenerateKey(CKM_GOST28147_KEY_GEN, open);
    ExpectAttributes(key, {{CKA_KEY_TYPE, CKK_GOST28147},
                           {CKA_TOKEN, true},
                           {CKA_PRIVATE, true},
                           {CKA_LOCAL, true},
                           {CKA_KEY_GEN_MECHANISM, CKM_GOST28147_KEY_GEN},
                           {CKA_ENCRYPT, true},
                           {CKA_SENSITIVE, false}});
    // Checks that the date is filled in: padding with blanks or zero bytes would fall below the
    // character 0.
    EXPECT_THAT(*session_.Get(key, CKA_UL_KEY_GENERATION_DATE), testing::Each(testing::Ge('0')));
    EXPECT_NE(*session_.Get(key, CKA_VALUE),
              *session_.Get(*session_.GenerateKey(CKM_GOST28147_KEY_GEN, open), CKA_VALUE));

    // Each attribute stands alone in its template, so the error belongs to it. A value is refused
    // because the token is to supply it.
    const std::pair<Attribute, CK_RV> refusals[] = {
        {{CKA_CLASS, CKO_DATA}, CKR_TEMPLATE_INCONSISTENT}, {{CKA_LOCAL, true}, CKR_TEMPLATE_INCONSISTENT},
        {{CKA_VALUE, value_}, CKR_ATTRIBUTE_TYPE_INVALID},  {{CKA_KEY_TYPE, CKK_AES}, CKR_ATTRIBUTE_VALUE_INVALID},
        {{CKA_VALUE_LEN, 32}, CKR_ATTRIBUTE_READ_ONLY},     {{CKA_TRUSTED, true}, CKR_ATTRIBUTE_VALUE_INVALID},
    };
    for (const auto& [attribute, refusal] : refusals)
        EXPECT_EQ(session_.GenerateKey(CKM_GOST28147_KEY_GEN, {attribute}).rv, refusal) << attribute.type;
    // Key generation takes no parameter.
    EXPECT_EQ(session_.GenerateKey({CKM_GOST28147_KEY_GEN, {1}}, {}).rv, CKR_MECHANISM_PARAM_INVALID);

    Must(C_Logout(session_));
    // A public session key would need neither private storage nor a file, and still its generation
    // requires the login.
    EXPECT_EQ(session_.GenerateKey(CKM_GOST28147_KEY_GEN, public_.With({{CKA_TOKEN, false}})).rv,
              CKR_USER_NOT_LOGGED_IN);
}

// A token key that is public has its value in a file that anyone can read. So a template that asks
// for such a key and also for protection contradicts itself, and all five ways of making a key
// must refuse it without leaving a file behind.
TEST_F(GostKeyObject, KeepsNoProtectedValueWhereAProgramWithoutThePinCanReadIt) {
    const CK_OBJECT_HANDLE kek = *session_.Create(GostKey(Bytes(32, 1)));
    // Sensitive hides the value from reading, but extractable still lets it be wrapped, which the
    // unwrapping below needs.
    const CK_OBJECT_HANDLE secret = *session_.Create(GostKey(value_).With({{CKA_SENSITIVE, true}}).With(open_));
    const Bytes wrapped = *session_.Wrap(CKM_GOST28147_WRAP, kek, secret);
    const Record agreement = KnownAnswers("agree").front();
    const CK_OBJECT_HANDLE base = *session_.Create(
        DstuPrivateKey(agreement.Number("m"), agreement.Hex("private-key")).With({{CKA_DERIVE, true}}));
    const Bytes peer = DstuEcPoint(agreement.Hex("peer-point"));
    // Taken once the helper keys are stored, so that a later difference can only come from the
    // refused calls.
    const std::vector<uint8_t> filesBefore = sim::ListFiles();

    // The empty template counts as protection too, because a key is unextractable unless its
    // template says otherwise.
    const std::pair<const char*, Template> protections[] = {
        {"sensitive", open_.With({{CKA_SENSITIVE, true}})},
        {"unextractable", {{CKA_EXTRACTABLE, false}}},
        {"unextractable by default", {}},
    };
    for (const auto& [name, protection] : protections) {
        SCOPED_TRACE(name);
        const Template exposed = public_.With(protection);
        // Private and in the session only, so the protection is allowed here; the copy then tries
        // to carry the value into a public file.
        const CK_OBJECT_HANDLE safe = *session_.Create(GostKey(value_).With(protection).With(session_only_));
        const std::pair<const char*, Result<CK_OBJECT_HANDLE>> refusals[] = {
            {"create", session_.Create(GostKey(value_).With(exposed))},
            {"copy", session_.Copy(safe, public_.With({{CKA_TOKEN, true}}))},
            {"generate", session_.GenerateKey(CKM_GOST28147_KEY_GEN, exposed)},
            {"unwrap", session_.Unwrap(CKM_GOST28147_WRAP, kek, wrapped, exposed)},
            {"derive", session_.Derive(DstuDerivation(peer), base, exposed)},
        };
        for (const auto& [call, result] : refusals) EXPECT_EQ(result.rv, CKR_TEMPLATE_INCONSISTENT) << call;
    }
    EXPECT_EQ(sim::ListFiles(), filesBefore);
    // Uses another value than value_, or the search below would find this key. Its value already
    // lies in clear, so a flag set now would promise what the file cannot keep.
    const CK_OBJECT_HANDLE open = *session_.Create(GostKey(Bytes(32, 2)).With(public_).With(open_));
    for (const Attribute& protection : Template{{CKA_SENSITIVE, true}, {CKA_EXTRACTABLE, false}})
        EXPECT_EQ(session_.Set(open, {protection}), CKR_ATTRIBUTE_VALUE_INVALID) << protection.type;
    ExpectAttributes(open, {{CKA_SENSITIVE, false}, {CKA_EXTRACTABLE, true}});
    // A session object is no file at all.
    Must(session_.Copy(secret, public_.With(session_only_)).rv);

    EXPECT_FALSE(Holds(ReadPublicFiles(), value_));
    Must(session_.Create(GostKey(value_).With(public_).With(open_)).rv);
    // The counterpart to the check above: it proves that the reader does find a value that lies in
    // a public file.
    EXPECT_TRUE(Holds(ReadPublicFiles(), value_)) << "a key that is extractable lies there in clear";
}

// Older versions stored such keys. Their value lies in a public file, whatever their flags said.
TEST_F(GostKeyObject, ClaimsNoHistoryThatItsPublicFileBelies) {
    constexpr uint16_t kGostKey = 10;
    constexpr uint32_t kUsable = 0x1 | 0x2 | 0x10 | 0x200 | 0x40000;
    const std::pair<const char*, uint32_t> claims[] = {{"sensitive", 0x100 | 0x4000}, {"unextractable", 0x8000}};
    // Each planted key takes two files, the value first and then the records: 1 and 2 for the
    // first key, 3 and 4 for the second. Hence the step of two.
    for (uint16_t file = 1; const auto& [label, claim] : claims) {
        const Template records{
            planted::FlagWord(kUsable | claim), {0x8E11, SBoxName(known_.Number("sbox"))}, {CKA_LABEL, label}};
        planted::AddObject({kGostKey, file, static_cast<uint16_t>(file + 1)}, records, value_);
        file += 2;
    }
    // The files were written past the module, so it has to start afresh to take them in.
    Restart();
    EXPECT_TRUE(Holds(ReadPublicFiles(), value_));
    for (const auto& [label, claim] : claims) {
        SCOPED_TRACE(label);
        const CK_OBJECT_HANDLE key = session_.FindOne({{CKA_LABEL, label}});
        // The flags claim protection, but the history answers by where the value lies. That the
        // key was generated on the token is still believed.
        ExpectAttributes(key, {{CKA_ALWAYS_SENSITIVE, false}, {CKA_NEVER_EXTRACTABLE, false}, {CKA_LOCAL, true}});
        EXPECT_TRUE(GivesKnownAnswer(key));
        // Makes the module write the key's attributes back. The search after the second restart
        // then shows that what was written claims no more than before.
        Must(session_.Set(key, {{CKA_ID, "kept"}}));
        EXPECT_EQ(session_.Set(key, {{CKA_EXTRACTABLE, false}}), CKR_ATTRIBUTE_VALUE_INVALID);
        // A plain copy would be a new public token key with a protecting flag, which is the
        // combination that creation refuses.
        EXPECT_EQ(session_.Copy(key).rv, CKR_TEMPLATE_INCONSISTENT);
    }
    Restart();
    EXPECT_EQ(
        (*session_.Find({{CKA_ID, "kept"}, {CKA_NEVER_EXTRACTABLE, false}, {CKA_ALWAYS_SENSITIVE, false}})).size(), 2U);
}

// A value that the host gives has been known outside the token, whatever the key was before.
TEST_F(GostKeyObject, LosesItsHistoryToAValueFromTheHost) {
    const Template safe{{CKA_SENSITIVE, true}, {CKA_EXTRACTABLE, false}};
    const Template history{{CKA_ALWAYS_SENSITIVE, true}, {CKA_NEVER_EXTRACTABLE, true}, {CKA_LOCAL, true}};
    const Template none{{CKA_ALWAYS_SENSITIVE, false}, {CKA_NEVER_EXTRACTABLE, false}, {CKA_LOCAL, false}};
    const CK_OBJECT_HANDLE source = *session_.GenerateKey(CKM_GOST28147_KEY_GEN, safe.With({{CKA_LABEL, "source"}}));
    const CK_OBJECT_HANDLE changed = *session_.GenerateKey(CKM_GOST28147_KEY_GEN, safe.With({{CKA_LABEL, "changed"}}));
    // The value is replaced in a key generated on the token. From here on it counts neither as
    // local nor as protected from the start.
    Must(session_.Set(changed, {{CKA_VALUE, value_}}));
    Must(session_.Copy(source, {{CKA_LABEL, "copy"}, {CKA_VALUE, value_}}).rv);
    EXPECT_EQ(session_.Copy(source, {{CKA_LABEL, "forged"}, {CKA_VALUE, value_}, {CKA_NEVER_EXTRACTABLE, true}}).rv,
              CKR_ATTRIBUTE_READ_ONLY);
    // The changed key cannot be read, so its new value is checked by comparing its ciphertext with
    // that of a key made from the same value.
    const CK_OBJECT_HANDLE known = *session_.Create(GostKey(value_).With(session_only_));
    EXPECT_EQ(*session_.Encrypt(CKM_GOST28147_ECB, changed, Bytes(8)),
              *session_.Encrypt(CKM_GOST28147_ECB, known, Bytes(8)));

    // The source is listed as well: giving its copy another value must not cost the source its own
    // history.
    const std::pair<const char*, const Template&> keys[] = {{"source", history}, {"changed", none}, {"copy", none}};
    // The first pass asks the objects as they are loaded, the second what their files say.
    for (const bool isRestarted : {false, true}) {
        if (isRestarted) Restart();
        for (const auto& [label, expected] : keys) {
            SCOPED_TRACE(std::string(label) + (isRestarted ? " after a restart" : ""));
            ExpectAttributes(session_.FindOne({{CKA_LABEL, label}}), expected);
        }
    }
}

TEST_F(GostKeyObject, TellsWhetherItWasAlwaysSafeAndNoTemplateForgesThat) {
    // Three token keys will bear this label: two generated ones and the unwrapped one. The last
    // search tells them apart by CKA_LOCAL.
    const Template safe{{CKA_LABEL, "safe"}, {CKA_SENSITIVE, true}, {CKA_EXTRACTABLE, false}};
    const Template alwaysSafe{{CKA_ALWAYS_SENSITIVE, true}, {CKA_NEVER_EXTRACTABLE, true}};
    const Template neverSafe{{CKA_ALWAYS_SENSITIVE, false}, {CKA_NEVER_EXTRACTABLE, false}};
    const CK_OBJECT_HANDLE generated = *session_.GenerateKey(CKM_GOST28147_KEY_GEN, safe);
    ExpectAttributes(generated, alwaysSafe);
    ExpectAttributes(*session_.GenerateKey(CKM_GOST28147_KEY_GEN, open_), neverSafe.With({{CKA_SENSITIVE, false}}));
    // A copy keeps its source's history, and its template may repeat it.
    ExpectAttributes(*session_.Copy(generated, alwaysSafe.With(session_only_)), alwaysSafe);
    // A template may repeat the history, and say nothing else.
    Must(session_.GenerateKey(CKM_GOST28147_KEY_GEN, safe.With(alwaysSafe)).rv);
    // Without the sensitive flag the new key would not be sensitive, so the claim that it always
    // was is false and gets refused.
    EXPECT_EQ(session_.GenerateKey(CKM_GOST28147_KEY_GEN, alwaysSafe).rv, CKR_ATTRIBUTE_READ_ONLY);

    // A value that the host knew was never safe.
    const CK_OBJECT_HANDLE kek = *session_.Create(GostKey(Bytes(32, 1)));
    const Bytes wrapped = *session_.Wrap(CKM_GOST28147_WRAP, kek, *session_.Create(GostKey(value_).With(open_)));
    EXPECT_EQ(session_.Create(GostKey(value_).With(safe).With(alwaysSafe)).rv, CKR_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(session_.Unwrap(CKM_GOST28147_WRAP, kek, wrapped, safe.With(alwaysSafe)).rv, CKR_ATTRIBUTE_READ_ONLY);
    // The same unwrapping succeeds once the template states the true history, which shows that the
    // claim was the reason for the refusal.
    const CK_OBJECT_HANDLE unwrapped = *session_.Unwrap(CKM_GOST28147_WRAP, kek, wrapped, safe.With(neverSafe));
    ExpectAttributes(unwrapped, neverSafe);

    Restart();
    const Handles safeKeys = *session_.Find({{CKA_LABEL, "safe"}, {CKA_LOCAL, true}});
    // The first generated key and the one whose template repeated its history. The copy lived in
    // the session and went with the restart, and the unwrapped key is not local.
    ASSERT_EQ(safeKeys.size(), 2U);
    for (const CK_OBJECT_HANDLE key : safeKeys) ExpectAttributes(key, alwaysSafe);
    ExpectAttributes(session_.FindOne({{CKA_LABEL, "safe"}, {CKA_LOCAL, false}}), neverSafe);
}

TEST_F(GostKeyObject, ARefusedChangeLeavesTheKeyAsItWas) {
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey(value_, known_.Number("sbox")));
    // The acceptable change stands before the wrong one. If the attributes were applied one after
    // another, encryption would already be switched off when the error came, and the known answer
    // would fail.
    EXPECT_EQ(session_.Set(key, {{CKA_ENCRYPT, false}, {CKA_COPYABLE, Bytes(2)}}), CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.Set(key, {{CKA_ENCRYPT, false}, {CKA_DERIVE, true}}), CKR_ATTRIBUTE_READ_ONLY);
    EXPECT_TRUE(GivesKnownAnswer(key));
}

// Under an S-box of zeros, every key gives the same ciphertext, and one chosen bit by bit gives the key away.
TEST_F(GostKeyObject, ThatHidesItsValueKeepsItsSBox) {
    const Template zeros{{CKA_GOST_SBOXES, SBoxValue(Bytes(64))}};
    // Gives the name No. 11 a real table, so that the refusals below concern the change itself and
    // not an unknown name.
    Must(session_.Create(GostParams(11, other_)).rv);
    const std::pair<const char*, Template> protections[] = {
        {"sensitive", {{CKA_SENSITIVE, true}, {CKA_EXTRACTABLE, true}}},
        {"unextractable", {{CKA_EXTRACTABLE, false}}},
    };
    for (const auto& [name, protection] : protections) {
        SCOPED_TRACE(name);
        const CK_OBJECT_HANDLE key = *session_.Create(GostKey(value_, known_.Number("sbox")).With(protection));
        // Another S-box is refused as a table and as a name, in a change as well as in a copy, and
        // also when the copy would live in the session only.
        for (const Template& change : {zeros, Template{{CKA_GOST_SBOXES, SBoxName(11)}}}) {
            EXPECT_EQ(session_.Set(key, change), CKR_ATTRIBUTE_READ_ONLY);
            EXPECT_EQ(session_.Copy(key, change).rv, CKR_ATTRIBUTE_READ_ONLY);
            EXPECT_EQ(session_.Copy(key, change.With(session_only_)).rv, CKR_ATTRIBUTE_READ_ONLY);
        }
        EXPECT_TRUE(GivesKnownAnswer(key));
        EXPECT_TRUE(GivesKnownAnswer(*session_.Copy(key, session_only_)));
    }
    // Naming the S-box again looks nothing up, and a copy keeps the table, not the name.
    const CK_OBJECT_HANDLE params = *session_.Create(GostParams(12, sbox_).With(session_only_));
    const CK_OBJECT_HANDLE named = *session_.Create(GostKey(value_, 12).With(session_only_));
    Must(C_DestroyObject(session_, params));
    // No. 12 now stands for another table than the one the key was made with.
    Must(session_.Create(GostParams(12, other_).With(session_only_)).rv);
    const Template sameName{{CKA_GOST_SBOXES, SBoxName(12)}};
    // Accepted because it repeats the name the key already has. The known answer after it shows
    // that the key still uses its first table.
    Must(session_.Set(named, sameName));
    EXPECT_TRUE(GivesKnownAnswer(named));
    // The copy would carry a name that now leads to another table than its source uses, so no copy
    // is made, whether or not the template repeats the name.
    for (const Template& copied : {Template(), sameName})
        EXPECT_EQ(session_.Copy(named, copied).rv, CKR_TEMPLATE_INCONSISTENT);

    // The value of an open key is the host's to read already.
    const CK_OBJECT_HANDLE open = *session_.Create(GostKey(value_).With(open_));
    Must(session_.Set(open, {{CKA_GOST_SBOXES, SBoxValue(sbox_)}}));
    EXPECT_TRUE(GivesKnownAnswer(open));
}

TEST_F(GostKeyObject, KeepsAChangedValueAndSBoxOnTheTokenAndInACopy) {
    // The key must be extractable, since one that hides its value could not take the new S-box.
    Must(session_.Set(*session_.Create(GostKey().With(open_)),
                      {{CKA_VALUE, value_}, {CKA_GOST_SBOXES, SBoxValue(sbox_)}}));
    Restart();
    const CK_OBJECT_HANDLE unread = FindKey();
    // The copy is the first use of the key after the restart, so copying has to fetch value and
    // S-box from the files by itself.
    EXPECT_TRUE(GivesKnownAnswer(*session_.Copy(unread)));
    // With the source gone, the key found after the next restart can only be the copy.
    Must(C_DestroyObject(session_, unread));
    Restart();
    EXPECT_TRUE(GivesKnownAnswer(FindKey()));
}

TEST_F(GostKeyObject, OnlyParametersThatExistNameAnSBox) {
    // Each leaves behind no parameters that name S-box No. 11 other_.
    const std::pair<const char*, std::function<void()>> gone[] = {
        {"refused by a full token",
         [&] {
             sim::SetFreeMemory(0);
             EXPECT_EQ(session_.Create(GostParams(11, other_)).rv, CKR_DEVICE_MEMORY);
             // The memory is given back before the parameters are created again below, or that
             // creation would be refused as well.
             sim::SetFreeMemory(kFreeMemory);
         }},
        {"destroyed", [&] { Must(C_DestroyObject(session_, *session_.Create(GostParams(11, other_)))); }},
        {"of a closed session",
         [&] {
             // A session object ends with its session, and the name it gave has to go with it.
             const Session other = *Session::Open();
             Must(other.Create(GostParams(11, other_).With(session_only_)).rv);
             Must(C_CloseSession(other));
         }},
    };
    for (const auto& [name, leave] : gone) {
        SCOPED_TRACE(name);
        // Each case begins anew, so that the keys and parameters stored by the one before cannot
        // decide this one.
        StartWith({});
        leave();
        EXPECT_EQ(session_.Create(GostKey(value_, 11).With(session_only_)).rv, CKR_ATTRIBUTE_VALUE_INVALID);
        // The name must be free for another table. A trace of the first one would either refuse
        // these parameters or make the key below compute under the wrong S-box.
        Must(session_.Create(GostParams(11, sbox_)).rv);
        EXPECT_TRUE(GivesKnownAnswer(*session_.Create(GostKey(value_, 11))));
        Restart();
        EXPECT_TRUE(GivesKnownAnswer(FindKey()));
    }
}

// A name may be given twice only for the same table. Parameters in the session and on the token
// are weighed against each other, and so are those of the standard names.
TEST_F(GostKeyObject, ANameNeverGivesTwoSBoxes) {
    Must(session_.Create(GostParams(11, sbox_).With(session_only_)).rv);
    for (const Template& where : {session_only_, Template{{CKA_TOKEN, true}}})
        EXPECT_EQ(session_.Create(GostParams(11, other_).With(where)).rv, CKR_TEMPLATE_INCONSISTENT);
    Must(session_.Create(GostParams(11, sbox_)).rv);
    // The standard names are taken too.
    EXPECT_EQ(session_.Create(GostParams(3, SBox(4))).rv, CKR_TEMPLATE_INCONSISTENT);
    Must(session_.Create(GostParams(3, SBox(3))).rv);
}

// Without the user's login the private objects are out of sight, and a session key would change its S-box as soon as
// they came back.
TEST_F(GostKeyObject, ANameIsGivenOnlyWhereEveryNameIsInSight) {
    // Stored as private, so this use of the name can be seen only under the user's login.
    Must(session_.Create(GostParams(11, sbox_).With({{CKA_PRIVATE, true}})).rv);
    Restart();
    const Template sessionParams = GostParams(11, other_).With(session_only_);
    Must(C_Logout(session_));
    // The parameters are a session object, but the name cannot be checked against the private
    // ones, so they are refused instead of risking a second meaning. The officer's login does not
    // help, as it shows no private objects either.
    EXPECT_EQ(session_.Create(sessionParams).rv, CKR_USER_NOT_LOGGED_IN);
    Must(session_.Login(CKU_SO, kSoPin));
    EXPECT_EQ(session_.Create(sessionParams).rv, CKR_USER_NOT_LOGGED_IN);
    // Without an ID the parameters give no name, so nothing can clash and no user is needed.
    Must(session_.Create(GostParams(11, other_).With(session_only_).Without(CKA_ID)).rv);
    Must(session_.Login());
    // With the user back, the private parameters are in sight and the clash shows for what it is.
    EXPECT_EQ(session_.Create(sessionParams).rv, CKR_TEMPLATE_INCONSISTENT);
    EXPECT_TRUE(GivesKnownAnswer(*session_.Create(GostKey(value_, 11).With(session_only_))));
}

TEST_F(GostKeyObject, ATokenKeyNamesOnlyAnSBoxThatATokenObjectHolds) {
    // Session parameters vanish with the session, and a stored key naming them would lose its
    // S-box. Creating, generating, copying and changing a token key are therefore all refused,
    // while a session key may use the name.
    const CK_OBJECT_HANDLE params = *session_.Create(GostParams(11, sbox_).With(session_only_));
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey(value_, 11).With(session_only_));
    EXPECT_TRUE(GivesKnownAnswer(key));
    const Template named{{CKA_GOST_SBOXES, SBoxName(11)}};
    EXPECT_EQ(session_.Create(GostKey(value_).With(named)).rv, CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.GenerateKey(CKM_GOST28147_KEY_GEN, named).rv, CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.Copy(key, {{CKA_TOKEN, true}}).rv, CKR_ATTRIBUTE_VALUE_INVALID);
    // The key is extractable so that its S-box may change at all; otherwise the answer would be
    // that the attribute is read-only.
    EXPECT_EQ(session_.Set(*session_.Create(GostKey(value_).With(open_)), named), CKR_ATTRIBUTE_VALUE_INVALID);

    // A key looks its name up only when it is made: the parameters may go, and others take the name.
    Must(C_DestroyObject(session_, params));
    EXPECT_TRUE(GivesKnownAnswer(key));
    // The name now belongs to another table, yet the key keeps computing under the one it took
    // when it was made.
    Must(session_.Create(GostParams(11, other_)).rv);
    EXPECT_TRUE(GivesKnownAnswer(key));
}

// Another process may store the name that one of this process's session objects gives, since it cannot see them.
TEST_F(GostKeyObject, ACopyComputesUnderItsSourcesSBoxOrIsNone) {
    Must(session_.Create(GostParams(11, sbox_).With(session_only_)).rv);
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey(value_, 11).With(session_only_));
    constexpr uint16_t kGostParams = 9;
    constexpr CK_ATTRIBUTE_TYPE kSBoxRecord = 0x8E11;
    constexpr uint32_t kLocal = 0x40000;
    // Stored past the module, as another process would do it: files 1 and 2 hold parameters that
    // give No. 11 a different table from the session's.
    planted::AddObject({kGostParams, 1, 2},
                       {planted::FlagWord(kLocal), {kSBoxRecord, SBoxValue(other_)}, {CKA_ID, SBoxName(11)}}, {});
    // Lets the module look at the token again; until then it may not know the planted parameters.
    ExpireCaches();
    // No. 11 now has two tables, so a copy that carries the name might compute differently from
    // its source. It is refused both in the session and on the token, and the source goes on
    // unchanged.
    for (const Template& where : {session_only_, Template{{CKA_TOKEN, true}}})
        EXPECT_EQ(session_.Copy(key, where).rv, CKR_TEMPLATE_INCONSISTENT);
    EXPECT_TRUE(GivesKnownAnswer(key));
}

// Otherwise another S-box could take the name, and the key would compute under it after the next restart.
TEST_F(GostKeyObject, ParametersThatATokenKeyNamesStayAsLongAsTheKey) {
    const CK_OBJECT_HANDLE params = *session_.Create(GostParams(11, sbox_));
    Must(session_.Create(GostKey(value_, 11)).rv);
    EXPECT_EQ(C_DestroyObject(session_, params), CKR_FUNCTION_FAILED);
    Restart();
    const Template namedParams = GostParams(11, sbox_).Without(CKA_GOST_SBOXES);
    // Refused after a restart as well, so the tie between key and parameters is found again from
    // what is stored.
    EXPECT_EQ(C_DestroyObject(session_, session_.FindOne(namedParams)), CKR_FUNCTION_FAILED);
    EXPECT_TRUE(GivesKnownAnswer(FindKey()));
    // The key has to go first; only then can the parameters be destroyed.
    Must(C_DestroyObject(session_, FindKey()));
    Must(C_DestroyObject(session_, session_.FindOne(namedParams)));

    // Under a standard name the built-in object gives the S-box, so a stored one may go.
    const CK_OBJECT_HANDLE standard = *session_.Create(GostParams(3, SBox(3)));
    Must(session_.Create(GostKey(value_, 3)).rv);
    Must(C_DestroyObject(session_, standard));
}

TEST_F(GostKeyObject, APrivateNameServesOnlyAPrivateKeyAndOnlyUnderTheUsersLogin) {
    Must(session_.Create(GostParams(11, sbox_).With({{CKA_PRIVATE, true}})).rv);
    // Serves the loop below, which shows that without the user a name cannot be withdrawn either.
    const CK_OBJECT_HANDLE sessionParams = *session_.Create(GostParams(12, other_).With(session_only_));
    const Template named = GostKey(value_, 11).With(session_only_);
    const CK_OBJECT_HANDLE key = *session_.Create(named);
    EXPECT_TRUE(GivesKnownAnswer(key));
    // A public key would outlive the login.
    EXPECT_EQ(session_.Create(named.With(public_)).rv, CKR_ATTRIBUTE_VALUE_INVALID);
    // The same rule for a copy: made public, it would stay usable after the logout, when the
    // private S-box it names is out of sight.
    EXPECT_EQ(session_.Copy(key, public_).rv, CKR_ATTRIBUTE_VALUE_INVALID);

    const std::pair<const char*, std::function<void()>> withoutTheUser[] = {
        {"after a logout", [&] { Must(C_Logout(session_)); }},
        {"under the officer's login", [&] { Must(session_.Login(CKU_SO, kSoPin)); }},
    };
    for (const auto& [when, leave] : withoutTheUser) {
        SCOPED_TRACE(when);
        leave();
        EXPECT_EQ(session_.Create(named.With(public_)).rv, CKR_ATTRIBUTE_VALUE_INVALID);
        EXPECT_EQ(C_DestroyObject(session_, sessionParams), CKR_USER_NOT_LOGGED_IN);
    }
    // A process that has listed nothing yet gives the name as this one does.
    Restart();
    // Nothing has been searched for since the restart, so creating the key has to find the stored
    // name by itself.
    EXPECT_TRUE(GivesKnownAnswer(*session_.Create(named)));
}

// A loaded key keeps the S-box that it was loaded with; at the next load, of two S-boxes under one name, that of the
// lower file wins, wherever the index lists it.
// A listing takes in what the token holds now, as a fresh process does: a key computes alike in every process.
TEST_F(GostKeyObject, OfTwoStoredSBoxesUnderOneNameThatOfTheLowerFileWins) {
    // Stored first, so it gets files 1 and 2, and the parameters of No. 11 get 3 and 4. The rest
    // of the test depends on these numbers.
    Must(session_.Create(GostParams(12, other_)).rv);
    Must(session_.Create(GostParams(11, sbox_)).rv);
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey(value_, 11));
    EXPECT_TRUE(GivesKnownAnswer(key));

    // Another program renames the older one to No. 11, and moves its record behind the other's.
    const Bytes older = sim::PeekFile(2).value();
    // A name takes 14 bytes, that is 28 hex digits. The new one is as long as the old, so the
    // lengths stored in the file stay right.
    const std::string renamed = ToHex(older).replace(ToHex(older).find(ToHex(SBoxName(12))), 28, ToHex(SBoxName(11)));
    planted::ChangeFile(2, FromHex(renamed));
    // Makes sure of the layout before the index is turned round, or the test could pass without
    // testing the order.
    ASSERT_EQ(sim::PeekFile(planted::kPublicIndex), planted::IndexFile({{9, 1, 2}, {9, 3, 4}}));
    planted::ChangeFile(planted::kPublicIndex, planted::IndexFile({{9, 3, 4}, {9, 1, 2}}));
    ExpireCaches();
    // The search makes the module list the token again, and both objects now answer to No. 11.
    EXPECT_EQ((*session_.Find(GostParams(11, other_).Without(CKA_GOST_SBOXES))).size(), 2U);
    // Gives the table itself and no name, so the expected ciphertext does not depend on how the
    // name is resolved.
    const Template underOther = GostKey(value_).With({{CKA_GOST_SBOXES, SBoxValue(other_)}}).With(session_only_);
    const Bytes expected = *session_.Encrypt(CKM_GOST28147_ECB, *session_.Create(underOther), known_.Hex("plain"));
    // The same handle began under the table from file 4 and now computes under that from file 2,
    // although the index lists file 4's object first.
    EXPECT_EQ(*session_.Encrypt(CKM_GOST28147_ECB, key, known_.Hex("plain")), expected);
    Restart();
    EXPECT_EQ(*session_.Encrypt(CKM_GOST28147_ECB, FindKey(), known_.Hex("plain")), expected);
}

TEST_F(GostKeyObject, FindsAStoredSBoxThatIsListedAfterIt) {
    // Public like the parameters, so that both stand in the same index with the key ahead, and
    // extractable so that it may still take the name. After the restart the key is met before the
    // S-box it needs.
    const CK_OBJECT_HANDLE key = *session_.Create(GostKey(value_).With(public_).With(open_));
    Must(session_.Create(GostParams(11, sbox_)).rv);
    Must(session_.Set(key, {{CKA_GOST_SBOXES, SBoxName(11)}}));
    Restart();
    EXPECT_TRUE(GivesKnownAnswer(FindKey()));
}

// What an older version let a host store.
TEST_F(GostKeyObject, APublicKeyThatNamesAPrivateSBoxIsNoKey) {
    Must(session_.Create(GostParams(11, sbox_).With({{CKA_PRIVATE, true}})).rv);
    Must(session_.Create(GostKey(value_, 3).With(public_).With(open_)).rv);
    const Bytes stored = sim::PeekFile(2).value();
    // Puts one 14-byte name in place of another, which leaves the lengths in the file right. The
    // result is a public key that names the private parameters, a pair that creation refuses.
    const std::string renamed = ToHex(stored).replace(ToHex(stored).find(ToHex(SBoxName(3))), 28, ToHex(SBoxName(11)));
    planted::ChangeFile(2, FromHex(renamed));
    Restart();
    const CK_OBJECT_HANDLE key = session_.FindOne({{CKA_CLASS, CKO_SECRET_KEY}, {CKA_TOKEN, true}});
    // Public and in the session, so it outlasts the logout and the wrapping can be tried in both
    // rounds.
    const CK_OBJECT_HANDLE other = *session_.Create(GostKey().With(public_).With({{CKA_TOKEN, false}}));
    // The key is refused even while the user is logged in and the name could be resolved. It would
    // otherwise work or fail depending on the login.
    for (const bool isUserIn : {true, false}) {
        SCOPED_TRACE(isUserIn);
        if (!isUserIn) Must(C_Logout(session_));
        EXPECT_EQ(session_.Encrypt(CKM_GOST28147_ECB, key, Bytes(8)).rv, CKR_DEVICE_ERROR);
        EXPECT_EQ(session_.Wrap(CKM_GOST28147_WRAP, other, key).rv, CKR_DEVICE_ERROR);
        EXPECT_EQ(session_.Copy(key, {{CKA_TOKEN, false}}).rv, CKR_DEVICE_ERROR);
        // The key is marked extractable, but as its S-box cannot be used, its value is not shown
        // either.
        EXPECT_EQ(session_.Get(key, CKA_VALUE).rv, CKR_ATTRIBUTE_SENSITIVE);
    }
}

TEST_F(GostKeyObject, ParametersAreCheckedAndNeverChange) {
    const Template params = GostParams(11, sbox_);
    // The ID has to be an encoded object identifier, since it is the name by which keys refer to
    // the S-box. The table in turn must be given in full and not by a name.
    EXPECT_EQ(session_.Create(params.With({{CKA_ID, "name"}})).rv, CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.Create(params.With({{CKA_GOST_SBOXES, SBoxName(1)}})).rv, CKR_ATTRIBUTE_VALUE_INVALID);
    EXPECT_EQ(session_.Create(params.With({{CKA_COPYABLE, false}})).rv, CKR_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(session_.Create(params.With({{CKA_LOCAL, true}})).rv, CKR_ATTRIBUTE_READ_ONLY);

    const CK_OBJECT_HANDLE object = *session_.Create(params.With({{CKA_MODIFIABLE, true}}));
    // The request to be modifiable is accepted but has no effect: the object reads back as fixed
    // and not copyable.
    ExpectAttributes(object, params.With({{CKA_LOCAL, true}, {CKA_MODIFIABLE, false}, {CKA_COPYABLE, false}}));
    EXPECT_EQ(session_.Set(object, {{CKA_LABEL, "new"}}), CKR_ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(session_.Copy(object).rv, CKR_COPY_PROHIBITED);
}

TEST_F(GostKeyObject, FilesHaveTheirFixedFormat) {
    // Allows spaces between the groups of an expected file, which are gone by the time it is
    // compared.
    const auto hex = [](const std::string& text) { return ToHex(FromHex(text)); };
    const std::string name = "060c2a8624020101010101010a0b";
    Must(session_.Create(GostParams(11, sbox_).With({{CKA_LABEL, "P"}})).rv);
    // The public index. After the header and the length 6 comes one entry of three numbers, each
    // two bytes with the low one first: 9 for parameters, then files 1 and 2.
    EXPECT_EQ(FileInHex(126), hex("0200 0600  0900 0100 0200"));
    // Parameters have no secret value, so the first file of their pair holds nothing.
    EXPECT_EQ(FileInHex(1), "");
    // Each record is a two-byte type, a two-byte length and the value. The total 0x65 is 101: 8
    // bytes of flags, 70 for the S-box, 5 for the label and 18 for the name.
    EXPECT_EQ(FileInHex(2),
              hex("0200 6500  ff8e 0400 00000400  118e 4200 0440" + ToHex(sbox_) + "0300 0100 50  0201 0e00" + name));

    Must(session_
             .Create(GostKey(value_, 11)
                         .With({{CKA_LABEL, "K"},
                                {CKA_ID, "I"},
                                {CKA_START_DATE, "20240229"},
                                {CKA_END_DATE, "20341231"},
                                {CKA_SENSITIVE, true},
                                {CKA_WRAP_WITH_TRUSTED, true}}))
             .rv);
    // Private objects have an index of their own, and their files are counted from 128: here 128
    // for the value and 129 for the records.
    EXPECT_EQ(FileInHex(179), hex("0200 0600  0a00 8000 8100"));
    EXPECT_EQ(FileInHex(128), hex("0200 2000" + ToHex(value_)));
    // The S-box was given by name and is stored by name, in 18 bytes instead of 70. The total 0x44
    // is 68: 8 + 8 + 18 + 5 + 5 + 12 + 12, the last two being the dates.
    EXPECT_EQ(FileInHex(129), hex("0200 4400  ff8e 0400 b3170100  6601 0400 00000000  118e 0e00" + name +
                                  "0300 0100 4b  0201 0100 49"
                                  "1001 0800 3230323430323239  1101 0800 3230333431323331"));

    // A generated key is local, names its mechanism, has never been extractable, and ends with its creation time.
    const CK_OBJECT_HANDLE generated = *session_.GenerateKey(CKM_GOST28147_KEY_GEN, {});
    // The key took the default S-box, which is stored as the full table and not by its name. The
    // total 0x68 is 104: 8 for the flags, 8 for the mechanism, 70 for the S-box and 18 for the
    // creation time.
    EXPECT_EQ(FileInHex(131), hex("0200 6800  ff8e 0400 b3960400  6601 0400 41004280  118e 4200 0440" + ToHex(SBox(1)) +
                                  "028e 0e00" + ToHex(*session_.Get(generated, CKA_UL_KEY_GENERATION_DATE))));
}

}  // namespace
}  // namespace test
