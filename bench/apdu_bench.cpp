// The simulated token counts the APDUs that reach it.
#include <algorithm>

#include "bench/benchmarks.h"
#include "bench/session.h"
#include "sim/control.h"
#include "tests/common/known_answers.h"

namespace bench {
namespace {

// Sets the most APDUs that five operations may send once the caches are warm. The keys and the
// labelled object are made at once, while the counting waits in closures that run with the report.
// A count is the growth of the simulator's counter around one run of the work.
constexpr char kCurve257[] = "300f 060d 2a8624 0201010101030101 0206";

size_t CountApdus(const Work& theWork) {
    const size_t before = sim::CountApdus();
    theWork();
    return sim::CountApdus() - before;
}

/// The caches run out by the clock, so that may happen in one of the two counts, but not in both.
size_t CountWarmApdus(const Work& theWork) {
    // This run fills the caches and is not counted. Counts of 3 and 0 after it give 0.
    theWork();
    return std::min(CountApdus(theWork), CountApdus(theWork));
}

}  // namespace

void AddApduCounts(Report& theReport, const Module& theModule) {
    const Session session(theModule);
    const CK_OBJECT_HANDLE gostKey = session.CreateGostKey();
    const CK_OBJECT_HANDLE dstuKey =
        session.GenerateKeyPair(CKM_DSTU4145_KEY_PAIR_GEN, {{CKA_EC_PARAMS, test::FromHex(kCurve257)}});
    const CK_OBJECT_HANDLE rsaKey = session.GenerateKeyPair(CKM_RSA_PKCS_KEY_PAIR_GEN, {{CKA_MODULUS_BITS, 1024}});
    Bytes label = test::ToBytes("wanted");
    // The search below throws unless exactly one object carries this label.
    session.Create({{CKA_CLASS, CKO_DATA}, {CKA_TOKEN, true}, {CKA_LABEL, label}});
    Bytes input = RandomBytes(32);
    // A signature under the 1024-bit RSA key takes 1024 / 8 = 128 bytes.
    Bytes output(128);

    const auto add = [&](const char* name, size_t most, const Work& work) {
        theReport.limits.push_back({name, "APDUs", [work] { return CountWarmApdus(work); }, most});
    };
    // The closure owns copies of the buffers, which outlive this function, and it is mutable
    // because a Buffer needs writable bytes.
    add("DSTU 4145 signature", 1, [=]() mutable { session.Sign(CKM_DSTU4145, dstuKey, input, output); });
    add("RSA signature", 1, [=]() mutable { session.Sign(CKM_RSA_PKCS, rsaKey, input, output); });
    add("repeated search", 0, [=]() mutable { session.FindByLabel(label); });
    add("digest", 0, [=]() mutable { session.Digest(CKM_GOST34311, input, output); });
    add("GOST encryption", 0, [=]() mutable { session.Encrypt(CKM_GOST28147_CFB, gostKey, input, output); });
}

}  // namespace bench
