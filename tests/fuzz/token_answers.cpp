// The token's answers: a host's day with the prepared token, where the input decides, APDU by APDU, whether the token
// answers honestly, says something else, garbles its answer or drops off the line.
#include "sim/control.h"
#include "tests/fuzz/fuzzed_bytes.h"
#include "tests/fuzz/token_host.h"
#include "tests/host/dstu4145.h"
#include "tests/host/gost.h"
#include "tests/host/inquiries.h"
#include "tests/host/objects.h"

namespace {

using fuzz::FuzzedBytes;

enum class Lie : uint8_t { kNone, kReplace, kTruncate, kFlip, kStatus, kTransportError };

/// Honest answers weigh the most, so that a run goes deep before the token lies.
constexpr Lie kLies[] = {Lie::kNone,     Lie::kNone, Lie::kNone,   Lie::kNone,          Lie::kReplace,
                         Lie::kTruncate, Lie::kFlip, Lie::kStatus, Lie::kTransportError};

constexpr uint16_t kStatusWords[] = {0x9000, 0x6A82, 0x6982, 0x6A84, 0x6700, 0x6B00, 0x6300, 0x6F00, 0x6D00, 0x6A80};

constexpr uint32_t kTransportErrors[] = {0x80100069, 0x80100068, 0x80100017, 0x8010001D, 0x80100008, 0x8010000F};

/// Lies about one APDU: before the token sees it (replacing the answer, so that the token does nothing) or after.
class LyingToken {
public:
    explicit LyingToken(FuzzedBytes& theInput) : input_(theInput) {}

    void Before(sim::Exchange& theExchange) {
        lie_ = input_.Pick(kLies);
        if (lie_ == Lie::kReplace) theExchange.answer = input_.TakeSized();
        if (lie_ == Lie::kTransportError) theExchange.transportError = input_.Pick(kTransportErrors);
    }

    void After(sim::Exchange& theExchange) {
        if (!theExchange.answer) return;
        fuzz::Bytes& answer = *theExchange.answer;
        switch (lie_) {
            case Lie::kTruncate:
                answer.resize(input_.TakeByte() % (answer.size() + 1));
                break;
            case Lie::kFlip:
                if (!answer.empty()) answer[input_.TakeByte() % answer.size()] ^= input_.TakeByte() | 1;
                break;
            case Lie::kStatus:
                if (answer.size() >= 2) {
                    const uint16_t status = input_.Pick(kStatusWords);
                    answer[answer.size() - 2] = static_cast<uint8_t>(status >> 8);
                    answer.back() = static_cast<uint8_t>(status);
                }
                break;
            default:
                break;
        }
    }

private:
    FuzzedBytes& input_;
    Lie lie_ = Lie::kNone;
};

/// The calls that make keys from other keys, each over the token's own answers.
void MakeKeys(const test::Session& theSession) {
    const test::Template onToken{{CKA_TOKEN, true}};
    const test::Template mayDerive{{CKA_DERIVE, true}};
    const auto pair = test::GenerateDstuPair(theSession, 257, onToken, onToken.With(mayDerive));
    if (pair.rv == CKR_OK) {
        if (const auto point = theSession.Get(pair.result.publicKey, CKA_EC_POINT); point.rv == CKR_OK) {
            theSession.Derive(test::DstuDerivation(point.result), pair.result.privateKey,
                              onToken.With({{CKA_EXTRACTABLE, true}}));
        }
    }
    const auto key = theSession.GenerateKey(
        CKM_GOST28147_KEY_GEN, {{CKA_TOKEN, true}, {CKA_EXTRACTABLE, true}, {CKA_GOST_SBOXES, test::SBoxName(1)}});
    if (key.rv != CKR_OK) return;
    const test::Mechanism wrap(CKM_GOST28147_WRAP);
    if (const auto wrapped = theSession.Wrap(wrap, key.result, key.result); wrapped.rv == CKR_OK) {
        theSession.Unwrap(wrap, key.result, wrapped.result, onToken);
    }
}

void SpendADay() {
    test::ListSlots(true);
    test::GetTokenInfo();
    CK_ULONG count = 0;
    C_GetMechanismList(0, nullptr, &count);
    const auto session = test::Session::Open();
    if (session.rv != CKR_OK) return;
    session.result.Login();
    test::GenerateRandom(session.result, 16);
    MakeKeys(session.result);
    session.result.SetPin(test::kUserPin, test::kUserPin);
    session.result.Create(test::DataTemplate());
    fuzz::ExerciseObjects(session.result);
    C_Logout(session.result);
    C_CloseAllSessions(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize) {
    fuzz::StartWithPreparedToken();
    FuzzedBytes input({theData, theSize});
    auto token = std::make_shared<LyingToken>(input);
    sim::BeforeApdu(sim::kEveryApdu, [token](sim::Exchange& exchange) { token->Before(exchange); });
    sim::AfterApdu(sim::kEveryApdu, [token](sim::Exchange& exchange) { token->After(exchange); });
    if (fuzz::Initialize() == CKR_OK) SpendADay();
    fuzz::FinalizeFully();
    sim::ClearHooks();
    return 0;
}
