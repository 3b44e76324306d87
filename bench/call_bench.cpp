// The same calls on the same objects, through our module and through SoftHSM.
#include "bench/benchmarks.h"
#include "bench/session.h"
#include "tests/host/gost.h"

namespace bench {
namespace {

// Times small calls on equal sets of objects in both modules, and one encryption beside many
// objects and beside none. The hosts create their objects as they are built, outside the timing,
// and own the buffers that the calls reuse. Repeated turns a host's method into a round of many
// calls, and the closure shares ownership of the host until the report is gone.
constexpr int kObjectCount = 50;
constexpr size_t kSha256Size = 32;

// Numbers 0 to 49 give "object 50" to "object 99". With 60 objects the numbers would run from 60
// to 119, and the lengths would differ.
Bytes Label(int theNumber) {
    return test::ToBytes("object " + std::to_string(kObjectCount + theNumber));  // All of one length.
}

struct Host {
    /// The objects are public, which spares SoftHSM the decryption of their labels.
    explicit Host(const Module& theModule) : session(theModule) {
        const Template data{{CKA_CLASS, CKO_DATA}, {CKA_TOKEN, true}, {CKA_PRIVATE, false}, {CKA_VALUE, "value"}};
        // The handle of the last object stays, so GetLabel reads "object 99".
        for (int i = 0; i < kObjectCount; ++i) object = session.Create(data.With({{CKA_LABEL, Label(i)}}));
    }

    void Digest() { session.Digest(CKM_SHA256, message, output); }
    void GetLabel() { session.GetLabel(object, output); }
    void Search() { session.FindByLabel(wanted); }

    // The session comes first, since members are built in this order and the constructor body then
    // creates objects through it.
    Session session;
    CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
    // Label(25) is "object 75", from the middle of the set.
    Bytes wanted = Label(kObjectCount / 2);
    Bytes message = RandomBytes(kSha256Size);
    // Takes a digest of 32 bytes as well as a label of 9.
    Bytes output = Bytes(kSha256Size);
};

/// A token that holds a key whose S-box is named by domain parameters, and the objects of one session beside it.
struct NamedSBoxHost {
    NamedSBoxHost(const Module& theModule, size_t theSlot, int theObjectCount) : session(theModule, theSlot) {
        const Template sessionOnly{{CKA_TOKEN, false}};
        session.Create(test::GostParams(kName, RandomBytes(kSBoxSize)).With(sessionOnly));
        // The key and the parameters carry the same kName, which is how the key names its S-box.
        key = session.Create(test::GostKey(test::Bytes(32, 0x5A), kName).With(sessionOnly));
        const Template data = sessionOnly.With({{CKA_CLASS, CKO_DATA}, {CKA_PRIVATE, false}});
        for (int i = 0; i < theObjectCount; ++i) session.Create(data);
    }

    void Encrypt() { session.Encrypt(CKM_GOST28147_ECB, key, block, output); }

    static constexpr int kName = 11;
    static constexpr size_t kSBoxSize = 64;
    Session session;
    CK_OBJECT_HANDLE key = CK_INVALID_HANDLE;
    Bytes block = RandomBytes(8);
    Bytes output = Bytes(8);
};

template <class Hosted>
Work Repeated(const std::shared_ptr<Hosted>& theHost, void (Hosted::*theOperation)(), size_t theCount) {
    // The count is also the amount given in the comparison. If the two differed, the printed time
    // per operation would be wrong.
    return [=] {
        for (size_t i = 0; i < theCount; ++i) std::invoke(theOperation, theHost);
    };
}

}  // namespace

void AddCallCosts(Report& theReport, const Module& theModule, const Module& theSoftHsm) {
    const auto ours = std::make_shared<Host>(theModule);
    const auto peer = std::make_shared<Host>(theSoftHsm);
    const auto add = [&](const char* name, void (Host::*operation)(), size_t count, double target) {
        theReport.comparisons.push_back({name, count, Unit::kOperations, Repeated(ours, operation, count), "SoftHSM",
                                         Repeated(peer, operation, count), target});
    };
    add("SHA-256 of 32 bytes", &Host::Digest, 2000, 3);
    add("label of a token object", &Host::GetLabel, 1000, 20);
    add("search by label among 50", &Host::Search, 20, 20);
}

void AddObjectCountCost(Report& theReport, const Module& theModule) {
    constexpr int kCrowd = 16000;
    constexpr size_t kOperations = 1000;
    constexpr double kMostSlowdown = 1.2;
    // Slot 0 serves the other benchmarks, so the module needs at least three slots with a token.
    const auto crowded = std::make_shared<NamedSBoxHost>(theModule, 1, kCrowd);
    const auto alone = std::make_shared<NamedSBoxHost>(theModule, 2, 0);
    // The crowded token takes the place of ours. If it needs 1.2 us where the empty one needs 1.0,
    // the ratio is 1.0 / 1.2, about 0.83, which is the least allowed.
    theReport.comparisons.push_back({"named S-box, 16,000 objects", kOperations, Unit::kOperations,
                                     Repeated(crowded, &NamedSBoxHost::Encrypt, kOperations), "no objects",
                                     Repeated(alone, &NamedSBoxHost::Encrypt, kOperations), 1 / kMostSlowdown});
}

}  // namespace bench
