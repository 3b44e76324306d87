// A call that changes objects, cut short by a token that is pulled before any of its APDUs, that refuses any command
// that needs more of its memory, or that has too little room left for it: the other objects stay as they were, the
// token stays usable, a success took effect, and what the call was making is absent, whole, or listed and destroyable.
#include <functional>
#include <map>
#include <set>

#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/inquiries.h"
#include "tests/host/objects.h"
#include "tests/host/planted.h"
#include "tests/host/rsa.h"
#include "tests/module/device_commands.h"

namespace test {
namespace {

constexpr CK_ATTRIBUTE_TYPE kReadTypes[] = {CKA_CLASS,
                                            CKA_TOKEN,
                                            CKA_PRIVATE,
                                            CKA_LABEL,
                                            CKA_APPLICATION,
                                            CKA_OBJECT_ID,
                                            CKA_VALUE,
                                            CKA_SUBJECT,
                                            CKA_ISSUER,
                                            CKA_SERIAL_NUMBER,
                                            CKA_ID,
                                            CKA_KEY_TYPE,
                                            CKA_MODULUS,
                                            CKA_EC_PARAMS,
                                            CKA_EC_POINT,
                                            CKA_PUBLIC_EXPONENT,
                                            CKA_SENSITIVE,
                                            CKA_EXTRACTABLE,
                                            CKA_MODIFIABLE,
                                            CKA_SIGN,
                                            CKA_VERIFY,
                                            CKA_ENCRYPT,
                                            CKA_CERTIFICATE_CATEGORY};
/// A generated key differs from one run to the next in these; only their lengths must agree.
constexpr CK_ATTRIBUTE_TYPE kRandomTypes[] = {CKA_MODULUS, CKA_EC_POINT, CKA_VALUE, CKA_ID};
/// The labels of generated keys.
constexpr const char* kNewPublic = "new-public";
constexpr const char* kNewPrivate = "new-private";

/// What a host reads of an object: the answer, and the bytes of each attribute that the module gives.
using Reading = std::pair<CK_RV, std::map<CK_ATTRIBUTE_TYPE, std::optional<Bytes>>>;
/// Objects by label.
using Objects = std::map<std::string, CK_OBJECT_HANDLE>;

struct Operation {
    const char* name;
    std::function<CK_RV(const Session&, const Objects&)> call;
    /// The labels of the objects that it makes, or of the one that it changes or destroys.
    std::vector<std::string> outcome;
    /// A change of an existing object, which a pull may lose (see below).
    bool isChange = false;
    /// For a new key pair, whose halves must work together.
    std::optional<Mechanism> signing = {};
};

const Bytes kMessage(32, 0x11);

Template Labelled(const Template& theTemplate, const char* theLabel) {
    return theTemplate.With({{CKA_LABEL, theLabel}, {CKA_TOKEN, true}});
}

/// A GOST key wrapped under the key labelled "kek".
const Record& KnownWrap() {
    static const Record kWrap = KnownAnswers("wrap").front();
    return kWrap;
}

CK_RV Generate(const Session& theSession, const Mechanism& theMechanism, const Template& thePublic) {
    return theSession.GenerateKeyPair(theMechanism, Labelled(thePublic, kNewPublic), Labelled({}, kNewPrivate)).rv;
}

const Operation kOperations[] = {
    {"creating a certificate",
     [](const Session& session, const Objects&) {
         return session.Create(Labelled(FullCertificateTemplate(), "new")).rv;
     },
     {"new"}},
    {"creating a GOST key",
     [](const Session& session, const Objects&) { return session.Create(Labelled(GostKey(Bytes(32, 7)), "new")).rv; },
     {"new"}},
    {"changing a data object",
     [](const Session& session, const Objects& objects) {
         return session.Set(objects.at("target"), {{CKA_APPLICATION, Bytes(300, 'a')}, {CKA_VALUE, Bytes(100, 'v')}});
     },
     {"target"},
     true},
    {"renaming an RSA private key",
     [](const Session& session, const Objects& objects) {
         return session.Set(objects.at("rsa-private"), {{CKA_LABEL, "renamed"}, {CKA_ID, Bytes(200, 'i')}});
     },
     {"rsa-private", "renamed"},
     true},
    {"renaming a GOST key",
     [](const Session& session, const Objects& objects) {
         return session.Set(objects.at("gost"), {{CKA_LABEL, "renamed"}});
     },
     {"gost", "renamed"},
     true},
    {"giving a value to a data object made without one",
     [](const Session& session, const Objects& objects) {
         return session.Set(objects.at("empty"), {{CKA_VALUE, Bytes(100, 'v')}});
     },
     {"empty"},
     true},
    {"copying a GOST key",
     [](const Session& session, const Objects& objects) {
         return session.Copy(objects.at("gost"), {{CKA_LABEL, "new"}}).rv;
     },
     {"new"}},
    {"copying a private data object",
     [](const Session& session, const Objects& objects) {
         return session.Copy(objects.at("secret"), {{CKA_LABEL, "new"}}).rv;
     },
     {"new"}},
    {"destroying a GOST key",
     [](const Session& session, const Objects& objects) { return C_DestroyObject(session, objects.at("gost")); },
     {"gost"}},
    // Its index record is the last one, so the index shrinks.
    {"destroying an RSA private key",
     [](const Session& session, const Objects& objects) { return C_DestroyObject(session, objects.at("rsa-private")); },
     {"rsa-private"}},
    {"importing an RSA private key",
     [](const Session& session, const Objects&) { return session.Create(Labelled(RsaPrivateKey(512), "new")).rv; },
     {"new"}},
    {"importing a DSTU 4145 private key",
     [](const Session& session, const Objects&) {
         return session.Create(Labelled(DstuPrivateKey(163, Bytes(20, 7)), "new")).rv;
     },
     {"new"}},
    {"unwrapping a GOST key",
     [](const Session& session, const Objects& objects) {
         return session.Unwrap(CKM_GOST28147_WRAP, objects.at("kek"), KnownWrap().Hex("wrapped"), Labelled({}, "new"))
             .rv;
     },
     {"new"}},
    {"generating a DSTU 4145 key pair",
     [](const Session& session, const Objects&) {
         return Generate(session, CKM_DSTU4145_KEY_PAIR_GEN, {{CKA_EC_PARAMS, DstuParams(163)}});
     },
     {kNewPublic, kNewPrivate},
     false,
     Mechanism(CKM_DSTU4145)},
    {"generating an RSA key pair",
     [](const Session& session, const Objects&) {
         return Generate(session, CKM_RSA_PKCS_KEY_PAIR_GEN, {{CKA_MODULUS_BITS, 512}});
     },
     {kNewPublic, kNewPrivate},
     false,
     Mechanism(CKM_RSA_PKCS)},
};

struct FileCommand {
    uint8_t file;
    /// For a write: where the written bytes end.
    size_t end;
};

/// A create, delete or write command, read behind the frame's header and length, the body's mark, the command and
/// the device session. A write then gives its offset, low byte first, and the length of its bytes.
std::optional<FileCommand> FileCommandOf(uint8_t theCommand, sim::ByteView theApdu) {
    constexpr size_t kHeader = 4;
    constexpr size_t kSession = 32;
    constexpr uint8_t kFileCommands[] = {planted::kCreate, planted::kDelete, planted::kWrite};
    if (std::ranges::count(kFileCommands, theCommand) == 0) return std::nullopt;
    const auto fields = theApdu.subspan(kHeader + (theApdu[kHeader] != 0 ? 1 : 3) + 2 + kSession);
    if (theCommand != planted::kWrite) return FileCommand{fields[0], 0};
    return FileCommand{fields[0], size_t{fields[1]} + (size_t{fields[2]} << 8) + fields[3]};
}

bool IsIndexOrRevision(int theId) {
    return theId == planted::kRevisionFile || theId == planted::kPublicIndex || theId == planted::kPrivateIndex;
}

/// A command that needs more of the token's memory: it makes a file or a key file, or writes past a file's end.
bool IsGrowing(const sim::Exchange& theExchange) {
    if (theExchange.command == command::kGenerateKeyPair || theExchange.command == command::kLoadKey) return true;
    const std::optional<FileCommand> command = FileCommandOf(theExchange.command, theExchange.apdu);
    if (!command || theExchange.command == planted::kDelete) return false;
    return theExchange.command == planted::kCreate ||
           command->end > sim::PeekFile(command->file).value_or(Bytes()).size();
}

/// A file as far as its header reaches: a file never shrinks, so what lies past its content means nothing. Key
/// files have no header.
Bytes Meaning(int theId, const Bytes& theFile) {
    constexpr int kFirstKeyFile = 180;
    constexpr size_t kHeaderSize = 4;
    if (theId >= kFirstKeyFile || theFile.size() < kHeaderSize) return theFile;
    const size_t size = kHeaderSize + theFile[2] + (size_t{theFile[3]} << 8);
    return {theFile.begin(), theFile.begin() + static_cast<ptrdiff_t>(std::min(size, theFile.size()))};
}

/// The ids of the files whose meaning differs between the two.
std::set<int> Differences(const planted::Files& theFirst, const planted::Files& theSecond) {
    std::set<int> ids;
    for (const auto& [id, content] : theFirst)
        if (!theSecond.contains(id) || Meaning(id, theSecond.at(id)) != Meaning(id, content)) ids.insert(id);
    for (const auto& [id, content] : theSecond)
        if (!theFirst.contains(id)) ids.insert(id);
    return ids;
}

enum class Interruption {
    kPull,
    /// The token refuses one command that needs more of its memory, and takes all the others.
    kRefusal,
    /// The token has only so much room left: what a deletion gives back can be used again, and nothing more.
    kFull
};

/// The bytes that the token's files take.
size_t UsedMemory() {
    size_t used = 0;
    for (const uint8_t id : sim::ListFiles()) used += sim::PeekFile(id).value_or(Bytes()).size();
    return used;
}

/// What one undisturbed run of an operation does.
struct Reference {
    size_t apdus = 0;
    std::map<std::string, Reading> before;
    std::map<std::string, Reading> after;
    /// The files that it creates, changes or deletes.
    std::set<int> touched;
    /// The numbers of the first and the last APDU that create, delete or write one of the objects' own files.
    std::pair<size_t, size_t> rewrite = {SIZE_MAX, 0};
    /// Each time it needs more memory than ever before in the call: how much more than at its start.
    std::vector<size_t> peaks;
};

/// What became of the objects that an interrupted call was making, changing or destroying.
struct Outcome {
    /// Labels of those that read as before the call, and of those that read as after it.
    std::set<std::string> old;
    std::set<std::string> done;
    /// Those that read as neither, and were destroyed.
    size_t remnants = 0;

    bool operator==(const Outcome&) const = default;
    friend void PrintTo(const Outcome& theOutcome, std::ostream* theStream) {
        *theStream << testing::PrintToString(theOutcome.old) << " as before, "
                   << testing::PrintToString(theOutcome.done) << " as after, " << theOutcome.remnants << " destroyed";
    }
};

class Interrupted : public TokenTest, public testing::WithParamInterface<Interruption> {
protected:
    Interrupted() {
        Must(session_.Create(Labelled(DataTemplate(), "note")).rv);
        Must(session_.Create(Labelled(DataTemplate(), "target").With({{CKA_VALUE, Bytes(300, 'o')}})).rv);
        Must(session_.Create(Labelled(DataTemplate(), "secret").With({{CKA_PRIVATE, true}})).rv);
        Must(session_.Create(Labelled(CertificateTemplate(), "certificate")).rv);
        Must(session_.Create(Labelled(AllData(), "empty")).rv);
        Must(session_.Create(Labelled(GostKey(), "gost")).rv);
        Must(session_.Create(Labelled(GostKey(KnownWrap().Hex("kek"), KnownWrap().Number("sbox")), "kek")).rv);
        Must(GenerateDstuPair(session_, 163, Labelled({}, "dstu-public"), Labelled({}, "dstu-private")).rv);
        ImportRsaPair(session_, 512, Labelled({}, "rsa-public"), Labelled({}, "rsa-private"));
        Must(C_Finalize(nullptr));
        token_ = sim::TakeSnapshot();
    }

    /// The token as it was made, and the module as a host has just found it.
    Objects Begin() {
        sim::ClearHooks();
        sim::Restore(token_);
        Restart();
        return Survey();
    }

    /// Every object by its label; no two may share one.
    Objects Survey() const {
        Objects objects;
        for (const CK_OBJECT_HANDLE handle : *session_.Find({})) {
            const std::string label = ToText(*session_.Get(handle, CKA_LABEL));
            EXPECT_TRUE(objects.emplace(label, handle).second) << "two objects are labelled " << label;
        }
        return objects;
    }

    std::map<std::string, Reading> ReadAll(const Objects& theObjects) const {
        std::map<std::string, Reading> readings;
        for (const auto& [label, handle] : theObjects) readings[label] = Read(label, handle);
        return readings;
    }

    /// In one call, as a host that wants many attributes asks: first their lengths, then their values.
    Reading Read(const std::string& theLabel, CK_OBJECT_HANDLE theObject) const {
        std::vector<CK_ATTRIBUTE> attributes;
        for (const CK_ATTRIBUTE_TYPE type : kReadTypes) attributes.push_back({type, nullptr, 0});
        const auto get = [&] { return C_GetAttributeValue(session_, theObject, attributes.data(), attributes.size()); };
        get();
        std::vector<Bytes> values(attributes.size());
        for (size_t index = 0; index < attributes.size(); ++index) {
            if (attributes[index].ulValueLen == CK_UNAVAILABLE_INFORMATION) continue;
            values[index].resize(attributes[index].ulValueLen);
            attributes[index].pValue = values[index].data();
        }
        Reading reading{get(), {}};

        const bool isGenerated = theLabel == kNewPublic || theLabel == kNewPrivate;
        for (size_t index = 0; index < attributes.size(); ++index) {
            const CK_ATTRIBUTE& attribute = attributes[index];
            if (attribute.ulValueLen == CK_UNAVAILABLE_INFORMATION) continue;
            Bytes& value = values[index];
            value.resize(attribute.ulValueLen);
            if (isGenerated && std::ranges::count(kRandomTypes, attribute.type) != 0) value.assign(value.size(), 0);
            reading.second[attribute.type] = value;
        }
        return reading;
    }

    static std::string ToText(const Bytes& theBytes) { return {theBytes.begin(), theBytes.end()}; }

    /// After a pull: the host finds its session gone, opens another and logs in again.
    void Reconnect() {
        EXPECT_NE(GetSessionInfo(session_).rv, CKR_OK);
        session_ = *Session::Open();
        Must(session_.Login());
    }

    /// Runs the operation undisturbed.
    Reference Rehearse(const Operation& theOperation) {
        Reference reference;
        const Objects objects = Begin();
        reference.before = ReadAll(objects);
        const planted::Files files = planted::GetFiles();
        const size_t start = UsedMemory();
        sim::AfterApdu(sim::kEveryApdu, [&reference, start](sim::Exchange&) {
            const size_t used = UsedMemory();
            const size_t growth = used - std::min(used, start);
            if (growth > (reference.peaks.empty() ? 0 : reference.peaks.back())) reference.peaks.push_back(growth);
        });
        sim::TakeApdus();
        EXPECT_EQ(theOperation.call(session_, objects), CKR_OK);
        sim::ClearHooks();
        const std::vector<sim::SentApdu> apdus = sim::TakeApdus();
        reference.apdus = apdus.size();
        reference.after = ReadAll(Survey());
        reference.touched = Differences(files, planted::GetFiles());
        for (size_t number = 1; number <= apdus.size(); ++number) {
            const std::optional<FileCommand> command =
                FileCommandOf(apdus[number - 1].command, apdus[number - 1].bytes);
            if (!command || !reference.touched.contains(command->file) || IsIndexOrRevision(command->file)) continue;
            reference.rewrite = {std::min(reference.rewrite.first, number), number};
        }
        return reference;
    }

    /// Every other object reads as before; what is neither as before nor as after the call is destroyed.
    Outcome Assess(const Operation& theOperation, const Reference& theReference) const {
        const auto isOutcome = [&](const std::string& label) {
            return std::ranges::count(theOperation.outcome, label) != 0;
        };
        const auto isAsIn = [&](const std::map<std::string, Reading>& readings, const std::string& label,
                                const Reading& reading) {
            return isOutcome(label) && readings.contains(label) && readings.at(label) == reading;
        };
        Outcome outcome;
        for (const auto& [label, handle] : Survey()) {
            const Reading reading = Read(label, handle);
            if (!isOutcome(label) && theReference.before.contains(label)) {
                EXPECT_EQ(reading, theReference.before.at(label)) << label;
            } else if (isAsIn(theReference.before, label, reading)) {
                outcome.old.insert(label);
            } else if (isAsIn(theReference.after, label, reading)) {
                outcome.done.insert(label);
            } else {
                ++outcome.remnants;
                EXPECT_EQ(C_DestroyObject(session_, handle), CKR_OK) << "a remnant labelled " << label;
            }
        }
        const Objects left = Survey();
        for (const auto& [label, reading] : theReference.before)
            EXPECT_TRUE(isOutcome(label) || left.contains(label)) << label << " is lost";
        EXPECT_LE(outcome.old.size() + outcome.done.size() + outcome.remnants, theOperation.outcome.size());
        return outcome;
    }

    /// The token takes new objects, and their values come back.
    void ExpectUsable() {
        const CK_OBJECT_HANDLE key = *session_.Create(Labelled(GostKey(), "probe key"));
        EXPECT_EQ(session_.Encrypt(CKM_GOST28147_ECB, key, Bytes(8)).rv, CKR_OK);
        Must(session_.Create(Labelled(DataTemplate(), "probe")).rv);
        Restart();
        EXPECT_EQ(session_.Get(session_.FindOne({{CKA_LABEL, "probe"}}), CKA_VALUE).result, ToBytes("value"));
    }

    sim::Snapshot token_;
};

/// Interrupts the call: it pulls the token before its n-th APDU, refuses its n-th command that needs more memory, or
/// leaves the call room for all but its n-th peak. Answers whether it came to that.
class Interruptor {
public:
    Interruptor(Interruption theKind, size_t theNumber, const std::vector<size_t>& thePeaks) {
        if (theKind == Interruption::kFull) {
            // The least room in which the call reaches that peak: so the undoing has no byte to spare.
            sim::SetFreeMemory(theNumber == 1 ? 0 : thePeaks.at(theNumber - 2));
            *isStruck_ = theNumber <= thePeaks.size();
            return;
        }
        if (theKind == Interruption::kPull) {
            sim::BeforeApdu(theNumber, [isStruck = isStruck_](sim::Exchange&) {
                sim::Pull();
                *isStruck = true;
            });
            return;
        }
        sim::BeforeApdu(sim::kEveryApdu,
                        [isStruck = isStruck_, left = std::make_shared<size_t>(theNumber)](sim::Exchange& exchange) {
                            if (!IsGrowing(exchange) || --*left != 0) return;
                            exchange.answer = sim::StatusAnswer(sim::Status::kMemoryFull);
                            *isStruck = true;
                        });
    }
    ~Interruptor() {
        sim::ClearHooks();
        sim::SetFreeMemory(kPlenty);
    }

    bool IsStruck() const { return *isStruck_; }

private:
    static constexpr size_t kPlenty = size_t{64} * 1024;

    std::shared_ptr<bool> isStruck_ = std::make_shared<bool>(false);
};

TEST_P(Interrupted, LosesNothingAndLeavesNothingHalfDone) {
    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(operation.name);
        const Reference reference = Rehearse(operation);
        Outcome undone;
        Outcome done;
        for (const std::string& label : operation.outcome) {
            if (reference.before.contains(label)) undone.old.insert(label);
            if (reference.after.contains(label)) done.done.insert(label);
        }

        for (size_t number = 1; GetParam() != Interruption::kPull || number <= reference.apdus; ++number) {
            SCOPED_TRACE(testing::Message() << "interrupted at " << number);
            const Objects objects = Begin();
            const planted::Files files = planted::GetFiles();
            CK_RV rv = CKR_OK;
            {
                const Interruptor interruptor(GetParam(), number, reference.peaks);
                rv = operation.call(session_, objects);
                if (!interruptor.IsStruck()) {
                    EXPECT_NE(GetParam(), Interruption::kPull) << "every APDU of the undisturbed run is reached";
                    break;
                }
            }

            EXPECT_EQ(sim::GetUsage().transactions, 0U) << "other processes are locked out";
            const std::set<int> changed = Differences(files, planted::GetFiles());
            EXPECT_THAT(changed, testing::IsSubsetOf(reference.touched)) << "another object's files have changed";
            if (GetParam() == Interruption::kPull) {
                sim::Reinsert();
                Reconnect();
            } else {
                EXPECT_THAT(rv, testing::AnyOf(CKR_OK, CKR_DEVICE_MEMORY));
                // A full token still answers, so a failed call leaves no file behind.
                EXPECT_TRUE(rv == CKR_OK || changed.empty()) << "a failed call has left files behind";
            }

            // Twice: as this module sees the token, and as a fresh one reads it.
            std::optional<Outcome> first;
            for (const bool isFresh : {false, true}) {
                SCOPED_TRACE(isFresh ? "read afresh" : "read by the same module");
                if (isFresh) Restart();
                const Outcome outcome = Assess(operation, reference);
                if (rv == CKR_OK) {
                    EXPECT_EQ(outcome, done) << "a success that did not take effect";
                } else if (GetParam() != Interruption::kPull) {
                    EXPECT_EQ(outcome, undone) << "a failure that was not undone";
                }
                // The file layout has no second copy of an object: while one of its files is rewritten, a pull may
                // lose it.
                const bool isLost = operation.isChange && outcome.old.empty() && outcome.done.empty();
                const bool isInRewrite = number >= reference.rewrite.first && number <= reference.rewrite.second;
                EXPECT_TRUE(!isLost || isInRewrite) << "the changed object is lost";
                if (first) {
                    EXPECT_EQ(outcome.old, first->old);
                    EXPECT_EQ(outcome.done, first->done);
                    EXPECT_EQ(outcome.remnants, 0U) << "a destroyed remnant is back";
                }
                first = outcome;
            }

            // A new private key that is whole signs, and the public half, if it is whole too, verifies.
            if (operation.signing && first->done.contains(kNewPrivate)) {
                const Objects found = Survey();
                const Result<Bytes> signature = session_.Sign(*operation.signing, found.at(kNewPrivate), kMessage);
                EXPECT_EQ(signature.rv, CKR_OK);
                if (first->done.contains(kNewPublic)) {
                    EXPECT_EQ(session_.Verify(*operation.signing, found.at(kNewPublic), kMessage, signature.result),
                              CKR_OK);
                }
            }

            ExpectUsable();
        }
    }
}

std::string NameOf(const testing::TestParamInfo<Interruption>& theInfo) {
    constexpr const char* kNames[] = {"Pulled", "Refused", "Full"};
    return kNames[static_cast<size_t>(theInfo.param)];
}

INSTANTIATE_TEST_SUITE_P(Token, Interrupted,
                         testing::Values(Interruption::kPull, Interruption::kRefusal, Interruption::kFull), NameOf);

}  // namespace
}  // namespace test
