// The same calls on the same objects, through our module and through SoftHSM.
#include "bench/benchmarks.h"
#include "bench/session.h"

namespace bench {
namespace {

constexpr int kObjectCount = 50;
constexpr size_t kSha256Size = 32;

Bytes Label(int theNumber) {
    return test::ToBytes("object " + std::to_string(kObjectCount + theNumber));  // All of one length.
}

struct Host {
    /// The objects are public, which spares SoftHSM the decryption of their labels.
    explicit Host(const Module& theModule) : session(theModule) {
        const Template data{{CKA_CLASS, CKO_DATA}, {CKA_TOKEN, true}, {CKA_PRIVATE, false}, {CKA_VALUE, "value"}};
        for (int i = 0; i < kObjectCount; ++i) object = session.Create(data.With({{CKA_LABEL, Label(i)}}));
    }

    void Digest() { session.Digest(CKM_SHA256, message, output); }
    void GetLabel() { session.GetLabel(object, output); }
    void Search() { session.FindByLabel(wanted); }

    Session session;
    CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
    Bytes wanted = Label(kObjectCount / 2);
    Bytes message = RandomBytes(kSha256Size);
    Bytes output = Bytes(kSha256Size);
};

Work Repeated(const std::shared_ptr<Host>& theHost, void (Host::*theOperation)(), size_t theCount) {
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

}  // namespace bench
