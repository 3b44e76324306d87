// A fault at each APDU of every call that changes the token's objects or PINs: the token refuses the command, the
// command or its answer is lost, the answer comes garbled or after a reset, the token is pulled, or it is reset. The
// call answers CKR_OK exactly when its change is on the token, and afterwards the caller shows what the token holds,
// and so does another instance that had listed the token before, once the revision tells it to look.
//
// The caller is the built module, loaded beside the linked one. The linked module, whose clock the test moves, is the
// other instance. What the token holds is what a fresh instance of the caller reads.
#include <map>

#include "tests/common/known_answers.h"
#include "tests/host/dstu4145.h"
#include "tests/host/fixture.h"
#include "tests/host/gost.h"
#include "tests/host/inquiries.h"
#include "tests/host/objects.h"
#include "tests/loaded/system.h"

namespace test {
namespace {

constexpr std::string_view kNewUserPin = "new user pin";
constexpr std::string_view kNewSoPin = "new officer pin";
constexpr std::string_view kNewLabel = "Second life";
/// Just past the time for which a module trusts the revision that it has read.
constexpr auto kRevisionExpiry = std::chrono::milliseconds(5001);
constexpr uint32_t kLostFrame = 0x8010002F;
/// SCARD_W_RESET_CARD: the service saw the card reset, perhaps after it had run the command.
constexpr uint32_t kCardWasReset = 0x80100068;

constexpr CK_ATTRIBUTE_TYPE kReadTypes[] = {CKA_CLASS,       CKA_TOKEN, CKA_PRIVATE,  CKA_LABEL,     CKA_VALUE,
                                            CKA_APPLICATION, CKA_ID,    CKA_KEY_TYPE, CKA_EC_PARAMS, CKA_EC_POINT,
                                            CKA_SENSITIVE,   CKA_LOCAL, CKA_DERIVE};
/// A generated key differs from one run to the next in these.
constexpr CK_ATTRIBUTE_TYPE kRandomTypes[] = {CKA_VALUE, CKA_EC_POINT, CKA_ID};

CK_UTF8CHAR_PTR Pointer(std::string_view theText) {
    return reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(theText.data()));
}

CK_ULONG Size(std::string_view theText) {
    return static_cast<CK_ULONG>(theText.size());
}

/// What a host sees of a token: its label, the user PIN that logs in unless the host is still logged in, and the
/// objects it finds by label.
struct View {
    std::string label;
    std::string userPin;
    std::map<std::string, std::map<CK_ATTRIBUTE_TYPE, Bytes>> objects;

    bool operator==(const View&) const = default;
    friend void PrintTo(const View& theView, std::ostream* theStream) {
        *theStream << '"' << theView.label << "\", PIN \"" << theView.userPin << "\", objects";
        for (const auto& [label, attributes] : theView.objects) *theStream << " \"" << label << '"';
    }
};

/// The label and the objects are the same.
bool ShowsTheSame(const View& theFirst, const View& theSecond) {
    return theFirst.label == theSecond.label && theFirst.objects == theSecond.objects;
}

/// The same view, with the values that key generation draws at random zeroed.
View Masked(View theView) {
    for (auto& [label, attributes] : theView.objects) {
        if (!label.starts_with("new")) continue;
        for (const CK_ATTRIBUTE_TYPE type : kRandomTypes)
            if (attributes.contains(type)) attributes[type].assign(attributes[type].size(), 0);
    }
    return theView;
}

/// Handles by the label of their object.
using Labels = std::map<std::string, CK_OBJECT_HANDLE>;

/// One module instance, as a host drives it through its function list.
class Host {
public:
    explicit Host(CK_FUNCTION_LIST* theFunctions) : f_(theFunctions) {}

    CK_FUNCTION_LIST& operator*() const { return *f_; }
    CK_FUNCTION_LIST* operator->() const { return f_; }

    CK_SESSION_HANDLE Open() const {
        CK_SESSION_HANDLE session = CK_INVALID_HANDLE;
        Must(f_->C_OpenSession(0, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session));
        return session;
    }

    CK_RV Login(CK_SESSION_HANDLE theSession, CK_USER_TYPE theUser, std::string_view thePin) const {
        return f_->C_Login(theSession, theUser, Pointer(thePin), Size(thePin));
    }

    /// Handles by label.
    std::map<std::string, CK_OBJECT_HANDLE> Find(CK_SESSION_HANDLE theSession) const {
        std::map<std::string, CK_OBJECT_HANDLE> found;
        Handles handles(256);
        CK_ULONG count = 0;
        Must(f_->C_FindObjectsInit(theSession, nullptr, 0));
        Must(f_->C_FindObjects(theSession, handles.data(), static_cast<CK_ULONG>(handles.size()), &count));
        Must(f_->C_FindObjectsFinal(theSession));
        for (CK_ULONG i = 0; i < count; ++i) {
            const auto label = Get(theSession, handles[i], CKA_LABEL);
            EXPECT_TRUE(label && found.emplace(std::string(label->begin(), label->end()), handles[i]).second);
        }
        return found;
    }

    std::optional<Bytes> Get(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject,
                             CK_ATTRIBUTE_TYPE theType) const {
        CK_ATTRIBUTE attribute{theType, nullptr, 0};
        if (f_->C_GetAttributeValue(theSession, theObject, &attribute, 1) != CKR_OK) return std::nullopt;
        Bytes value(attribute.ulValueLen);
        attribute.pValue = value.data();
        if (f_->C_GetAttributeValue(theSession, theObject, &attribute, 1) != CKR_OK) return std::nullopt;
        return value;
    }

    /// In a session of its own, as the user if a PIN of the story logs in; the search comes first, as it reads the
    /// revision. Handles that the instance gave out before, by the label of their object then, name the same objects
    /// still: all of them whose objects stay, or none after a removal.
    View Look(const Labels& theKnown = {}) const {
        View view;
        const CK_SESSION_HANDLE session = Open();
        CK_SESSION_INFO state{};
        Must(f_->C_GetSessionInfo(session, &state));
        if (state.state != CKS_RW_USER_FUNCTIONS) {
            f_->C_Logout(session);
            for (const std::string_view pin : {kUserPin, kNewUserPin}) {
                if (Login(session, CKU_USER, pin) == CKR_OK) view.userPin = pin;
            }
        }
        const auto found = Find(session);
        for (const auto& [label, handle] : found) {
            for (const CK_ATTRIBUTE_TYPE type : kReadTypes) {
                if (const auto value = Get(session, handle, type)) view.objects[label][type] = *value;
            }
        }
        size_t kept = 0;
        size_t lost = 0;
        for (const auto& [before, known] : theKnown) {
            const auto label = Get(session, known, CKA_LABEL);
            EXPECT_TRUE(!label || found.at(std::string(label->begin(), label->end())) == known)
                << "a handle names another object than before";
            kept += label ? 1 : 0;
            lost += !label && found.contains(before) ? 1 : 0;
        }
        EXPECT_TRUE(kept == 0 || lost == 0) << lost << " handles have gone, though their objects stay";
        CK_TOKEN_INFO info{};
        Must(f_->C_GetTokenInfo(0, &info));
        view.label = Text(info.label);
        f_->C_CloseSession(session);
        return view;
    }

private:
    CK_FUNCTION_LIST* f_;
};

/// The built module, loaded.
class LoadedModule {
public:
    LoadedModule() : library_(system::Load(ULVAR_MODULE)) {
        if (library_ == nullptr) throw std::runtime_error("cannot load the module");
        Must(reinterpret_cast<CK_C_GetFunctionList>(system::FindExport(library_, "C_GetFunctionList"))(&functions_));
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule() {
        functions_->C_Finalize(nullptr);
        system::Unload(library_);
    }

    Host GetHost() const { return Host(functions_); }

private:
    system::Library library_;
    CK_FUNCTION_LIST* functions_ = nullptr;
};

enum class Role { kNobody, kUser, kOfficer };

struct Call {
    const char* name;
    Role role;
    std::function<CK_RV(const Host&, CK_SESSION_HANDLE, const Labels&)> run;
    /// It also promises that other processes hear of it, which a pulled token may keep it from telling them.
    bool isAnnounced = false;
    /// It writes two index records, and a pull between them leaves the first.
    bool isTwoRecords = false;
    /// It rewrites a file in place: a pull in the middle may leave it half done, and the module, which can no longer
    /// read the token, answers a failure even where the token holds the change.
    bool isRewrite = false;
};

Template Labelled(const char* theLabel, const Template& theTemplate = {}) {
    return theTemplate.With({{CKA_LABEL, theLabel}, {CKA_TOKEN, true}});
}

const Record& KnownWrap() {
    static const Record kWrap = KnownAnswers("wrap").front();
    return kWrap;
}

const Record& KnownAgreement() {
    static const Record kAgreement = KnownAnswers("agree").front();
    return kAgreement;
}

CK_RV Make(const Host& theHost, CK_SESSION_HANDLE theSession, const Template& theTemplate) {
    CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
    return theHost->C_CreateObject(theSession, theTemplate.Data(), theTemplate.Count(), &object);
}

const Call kCalls[] = {
    {"C_CreateObject", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels&) {
         return Make(host, session, Labelled("new", DataTemplate()));
     }},
    {"C_CopyObject", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels& objects) {
         const Template copy = Labelled("new");
         CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
         return host->C_CopyObject(session, objects.at("note"), copy.Data(), copy.Count(), &object);
     }},
    {"C_SetAttributeValue", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels& objects) {
         const Template label{{CKA_LABEL, "renamed"}};
         return host->C_SetAttributeValue(session, objects.at("note"), label.Data(), label.Count());
     }},
    {"C_SetAttributeValue of a value", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels& objects) {
         const Template value{{CKA_VALUE, "another value"}};
         return host->C_SetAttributeValue(session, objects.at("note"), value.Data(), value.Count());
     },
     false, false, true},
    {"C_SetAttributeValue of a key's value", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels& objects) {
         const Template value{{CKA_VALUE, Bytes(32, 0x11)}};
         return host->C_SetAttributeValue(session, objects.at("key"), value.Data(), value.Count());
     },
     false, false, true},
    {"C_DestroyObject", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels& objects) {
         return host->C_DestroyObject(session, objects.at("note"));
     }},
    {"C_GenerateKey", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels&) {
         const Template key = Labelled("new");
         CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
         return host->C_GenerateKey(session, Mechanism(CKM_GOST28147_KEY_GEN).Data(), key.Data(), key.Count(), &object);
     }},
    {"C_GenerateKeyPair", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels&) {
         const Template publicKey = Labelled("new-public", {{CKA_EC_PARAMS, DstuParams(163)}});
         const Template privateKey = Labelled("new-private");
         CK_OBJECT_HANDLE pair[2] = {};
         return host->C_GenerateKeyPair(session, Mechanism(CKM_DSTU4145_KEY_PAIR_GEN).Data(), publicKey.Data(),
                                        publicKey.Count(), privateKey.Data(), privateKey.Count(), &pair[0], &pair[1]);
     },
     false, true},
    {"C_UnwrapKey", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels& objects) {
         const Template key = Labelled("new");
         Bytes wrapped = KnownWrap().Hex("wrapped");
         CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
         return host->C_UnwrapKey(session, Mechanism(CKM_GOST28147_WRAP).Data(), objects.at("kek"), wrapped.data(),
                                  static_cast<CK_ULONG>(wrapped.size()), key.Data(), key.Count(), &object);
     }},
    {"C_DeriveKey", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels& objects) {
         const Template key = Labelled("new", {{CKA_EXTRACTABLE, true}});
         const Bytes peer = DstuEcPoint(KnownAgreement().Hex("peer-point"));
         CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
         return host->C_DeriveKey(session, DstuDerivation(peer).Data(), objects.at("base"), key.Data(), key.Count(),
                                  &object);
     }},
    {"C_InitToken", Role::kNobody,
     [](const Host& host, CK_SESSION_HANDLE, const Labels&) {
         std::string label(kNewLabel);
         label.resize(sizeof(CK_TOKEN_INFO::label), ' ');
         return host->C_InitToken(0, Pointer(kSoPin), Size(kSoPin), Pointer(label));
     }},
    {"C_InitPIN", Role::kOfficer,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels&) {
         return host->C_InitPIN(session, Pointer(kNewUserPin), Size(kNewUserPin));
     },
     true},
    // The token erases the private objects although the PIN stays the same.
    {"C_InitPIN of the same PIN", Role::kOfficer,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels&) {
         return host->C_InitPIN(session, Pointer(kUserPin), Size(kUserPin));
     },
     true},
    {"C_SetPIN of the user", Role::kUser,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels&) {
         return host->C_SetPIN(session, Pointer(kUserPin), Size(kUserPin), Pointer(kNewUserPin), Size(kNewUserPin));
     }},
    {"C_SetPIN of the security officer", Role::kOfficer,
     [](const Host& host, CK_SESSION_HANDLE session, const Labels&) {
         return host->C_SetPIN(session, Pointer(kSoPin), Size(kSoPin), Pointer(kNewSoPin), Size(kNewSoPin));
     }},
};

enum class Fault { kRefusal, kLostAnswer, kLostOnTheWay, kGarbledAnswer, kResetAfter, kPull, kReset };

/// Answers of a token that has run the command, which the module cannot read: too short to hold a status word, and
/// a status word that is not 9000. Neither means that the token has gone.
const Bytes kGarbledAnswers[] = {{0x90, 0x00}, {0x01, 0x00, 0x6F, 0x00}};

/// Strikes the n-th APDU from now. Answers whether it has come to that.
std::shared_ptr<const bool> Strike(Fault theFault, size_t theNumber) {
    auto isStruck = std::make_shared<bool>(false);
    const auto hook = [theFault, theNumber, isStruck](sim::Exchange& exchange) {
        *isStruck = true;
        switch (theFault) {
            case Fault::kRefusal:
                exchange.answer = sim::StatusAnswer(sim::Status::kMemoryFull);
                break;
            case Fault::kLostAnswer:
            case Fault::kLostOnTheWay:
                exchange.answer.reset();
                exchange.transportError = kLostFrame;
                break;
            case Fault::kGarbledAnswer:
                exchange.answer = kGarbledAnswers[theNumber % std::size(kGarbledAnswers)];
                break;
            case Fault::kResetAfter:
                exchange.answer.reset();
                exchange.transportError = kCardWasReset;
                break;
            case Fault::kPull:
                sim::Pull();
                break;
            case Fault::kReset:
                sim::Reset();
                break;
        }
    };
    const bool isAfter =
        theFault == Fault::kLostAnswer || theFault == Fault::kGarbledAnswer || theFault == Fault::kResetAfter;
    if (isAfter) {
        sim::AfterApdu(theNumber, hook);
    } else {
        sim::BeforeApdu(theNumber, hook);
    }
    return isStruck;
}

/// Which of the story's PINs of the security officer the token takes, which no view shows.
std::string SoPinOf(const Host& theHost) {
    const CK_SESSION_HANDLE session = theHost.Open();
    std::string pin;
    for (const std::string_view candidate : {kSoPin, kNewSoPin}) {
        if (theHost.Login(session, CKU_SO, candidate) == CKR_OK) pin = candidate;
    }
    theHost->C_CloseSession(session);
    return pin;
}

class EveryAnswer : public TokenTest {
protected:
    EveryAnswer() {
        Must(session_.Create(Labelled("note", DataTemplate())).rv);
        Must(session_.Create(Labelled("secret", DataTemplate()).With({{CKA_PRIVATE, true}})).rv);
        Must(session_.Create(Labelled("kek", GostKey(KnownWrap().Hex("kek"), KnownWrap().Number("sbox")))).rv);
        // A key whose value the views can read.
        Must(session_
                 .Create(
                     Labelled("key", GostKey(Bytes(32, 0x22)).With({{CKA_SENSITIVE, false}, {CKA_EXTRACTABLE, true}})))
                 .rv);
        const Record& agreement = KnownAgreement();
        Must(session_
                 .Create(Labelled("base", DstuPrivateKey(agreement.Number("m"), agreement.Hex("private-key")))
                             .With({{CKA_DERIVE, true}}))
                 .rv);
        FinalizeFully();
        token_ = sim::TakeSnapshot();
    }

    struct Outcome {
        CK_RV rv = CKR_OK;
        size_t apdus = 0;
        /// The caller's view, the other instance's, and what the token holds.
        View caller;
        View other;
        View truth;
        std::string soPin;

        /// The token holds the same, but for what key generation draws at random.
        bool operator==(const Outcome& theOther) const {
            return Masked(truth) == Masked(theOther.truth) && soPin == theOther.soPin;
        }
    };

    /// What the token holds as it was made.
    Outcome Begin() {
        sim::ClearHooks();
        sim::Restore(token_);
        const Host caller = Start();
        Outcome outcome;
        outcome.truth = caller.Look();
        outcome.soPin = SoPinOf(caller);
        Must(caller->C_Finalize(nullptr));
        return outcome;
    }

    /// On the token as it was made: the other instance has listed it, and the caller is in the call's role when the
    /// fault is armed.
    Outcome Run(const Call& theCall, const std::function<void()>& theFault, bool theIsPull = false) {
        sim::ClearHooks();
        sim::Restore(token_);
        FinalizeFully();
        Initialize();
        // The other instance keeps a session in which the user is logged in, so that its listing of the private
        // objects, too, lasts until the revision moves.
        const Host other(List());
        Must(other.Login(other.Open(), CKU_USER, kUserPin));
        other.Look();

        const Host caller = Start();
        CK_SESSION_HANDLE session = CK_INVALID_HANDLE;
        Labels objects;
        if (theCall.role != Role::kNobody) {
            session = caller.Open();
            Must(caller.Login(session, CKU_USER, kUserPin));
            objects = caller.Find(session);
            if (theCall.role == Role::kOfficer) {
                Must(caller->C_Logout(session));
                Must(caller.Login(session, CKU_SO, kSoPin));
            }
        }
        // The officer's login has taken the private objects' handles away.
        Labels known;
        for (const auto& [label, handle] : objects)
            if (caller.Get(session, handle, CKA_LABEL)) known.emplace(label, handle);

        theFault();
        Outcome outcome;
        const size_t start = sim::CountApdus();
        outcome.rv = theCall.run(caller, session, objects);
        outcome.apdus = sim::CountApdus() - start;
        sim::ClearHooks();
        if (theIsPull) sim::Reinsert();

        outcome.caller = LookAfterARemoval(caller, known);
        AdvanceClock(kRevisionExpiry);
        outcome.other = LookAfterARemoval(other, {});
        Must(caller->C_Finalize(nullptr));
        Start();
        outcome.truth = caller.Look();
        outcome.soPin = SoPinOf(caller);
        Must(caller->C_Finalize(nullptr));
        return outcome;
    }

    Host Start() const {
        const Host caller = module_.GetHost();
        CK_C_INITIALIZE_ARGS args{};
        args.flags = CKF_OS_LOCKING_OK;
        Must(caller->C_Initialize(&args));
        return caller;
    }

    /// A host that finds its token removed asks again.
    static View LookAfterARemoval(const Host& theHost, const Labels& theKnown) {
        CK_SLOT_INFO info{};
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (theHost->C_GetSlotInfo(0, &info) == CKR_OK) {
                CK_TOKEN_INFO token{};
                if (theHost->C_GetTokenInfo(0, &token) == CKR_OK) break;
            }
        }
        return theHost.Look(theKnown);
    }

    static CK_FUNCTION_LIST* List() {
        CK_FUNCTION_LIST* list = nullptr;
        Must(C_GetFunctionList(&list));
        return list;
    }

    sim::Snapshot token_;
    LoadedModule module_;
};

TEST_F(EveryAnswer, SaysWhetherTheChangeIsOnTheTokenWhereverAFaultStrikes) {
    constexpr Fault kFaults[] = {Fault::kRefusal,    Fault::kLostAnswer, Fault::kLostOnTheWay, Fault::kGarbledAnswer,
                                 Fault::kResetAfter, Fault::kPull,       Fault::kReset};
    constexpr const char* kFaultNames[] = {
        "refused", "its answer lost", "lost on the way", "garbled after it ran", "reset after it ran", "pulled",
        "reset"};
    for (const Call& call : kCalls) {
        SCOPED_TRACE(call.name);
        const Outcome unchanged = Begin();
        const Outcome changed = Run(call, [] {});
        ASSERT_EQ(changed.rv, CKR_OK);
        ASSERT_FALSE(changed == unchanged) << "the call changes the token";
        for (const Fault fault : kFaults) {
            for (size_t number = 1; number <= changed.apdus; ++number) {
                SCOPED_TRACE(testing::Message() << "APDU " << number << " " << kFaultNames[static_cast<int>(fault)]);
                std::shared_ptr<const bool> isStruck;
                const Outcome outcome = Run(
                    call, [&] { isStruck = Strike(fault, number); }, fault == Fault::kPull);
                ASSERT_TRUE(*isStruck);
                const bool isDone = outcome == changed;
                const bool isPull = fault == Fault::kPull;
                // Only a pull can keep the module from undoing a change that it could not finish, and only where the
                // change takes more than one write to show.
                const bool isParted = isPull && (call.isTwoRecords || call.isRewrite);
                EXPECT_TRUE(isDone || outcome == unchanged || isParted)
                    << "half done: " << testing::PrintToString(outcome.truth);
                // A pull ends the device session that an announcement needs; the other instance sees the pull too.
                const bool isCut = (call.isAnnounced || call.isRewrite) && isPull;
                if (!isCut) {
                    EXPECT_EQ(outcome.rv == CKR_OK, isDone) << "answered 0x" << std::hex << outcome.rv;
                } else {
                    EXPECT_TRUE(outcome.rv != CKR_OK || isDone) << "a success that did not take effect";
                }
                EXPECT_PRED2(ShowsTheSame, outcome.caller, outcome.truth) << "the caller's view";
                EXPECT_PRED2(ShowsTheSame, outcome.other, outcome.truth) << "the other instance's view";
            }
        }
    }
}

}  // namespace
}  // namespace test
