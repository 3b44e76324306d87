/*
 * Makes one token with known contents, hands a restored copy of it to each run, and puts the
 * objects that a session finds through a fixed list of calls. StartWithPreparedToken comes first,
 * because it resets the simulator and the random counter. Initialize then starts the module and
 * points its entropy at that counter. ExerciseObjects needs an open session, and drops the results
 * of its calls so that a refusal does not end the walk.
 */
#include "tests/fuzz/token_host.h"

#include "sim/control.h"
#include "tests/host/dstu4145.h"
#include "tests/host/gost.h"
#include "tests/host/objects.h"
#include "tests/host/rsa.h"

namespace fuzz {
namespace {

using test::Bytes;
using test::Mechanism;
using test::Session;
using test::Template;

/// So that one input cannot walk for long.
constexpr size_t kMostObjects = 24;

enum class Use : uint8_t { kSign, kVerify, kEncrypt, kDecrypt };

struct Trial {
    Use use;
    CK_MECHANISM_TYPE mechanism;
    // Length of the filler given as input. The 64 for CKM_RSA_X_509 is a whole block of the
    // 512-bit RSA pair on the prepared token: 512 / 8.
    size_t inputSize;
};

/// Each key meets every mechanism, and the module turns away those that do not fit it.
constexpr Trial kTrials[] = {
    {Use::kSign, CKM_DSTU4145, 32},         {Use::kVerify, CKM_DSTU4145, 32},   {Use::kSign, CKM_RSA_PKCS, 20},
    {Use::kVerify, CKM_RSA_PKCS, 20},       {Use::kEncrypt, CKM_RSA_PKCS, 20},  {Use::kDecrypt, CKM_RSA_X_509, 64},
    {Use::kEncrypt, CKM_GOST28147_ECB, 16}, {Use::kSign, CKM_GOST28147_MAC, 8},
};

/// The module's random bytes start over with each input, so that a run repeats exactly.
uint8_t g_nextRandomByte = 0;

// The step is odd, so the counter passes through all 256 byte values before it repeats. From zero
// the bytes run 9D, 3A, D7.
uint32_t RepeatableEntropy(CK_BYTE_PTR theBuffer, uint32_t theLength) {
    for (uint32_t i = 0; i < theLength; ++i) theBuffer[i] = g_nextRandomByte += 0x9D;
    return 0;
}

sim::Snapshot MakePreparedToken() {
    sim::StartOver();
    Initialize();
    test::PrepareToken();
    const Session session = *Session::Open();
    test::Must(session.Login());
    const Template onToken{{CKA_TOKEN, true}};
    test::Must(session.Create(test::GostKey()).rv);
    test::Must(test::GenerateDstuPair(session, 257, onToken, onToken).rv);
    test::ImportRsaPair(session, 512);
    test::Must(session.Create(test::DataTemplate()).rv);
    test::Must(session.Create(test::CertificateTemplate()).rv);
    // The module is finalised first, so that the snapshot is taken with no session still at work
    // on the token.
    FinalizeFully();
    return sim::TakeSnapshot();
}

void Try(const Session& theSession, CK_OBJECT_HANDLE theObject, const Trial& theTrial) {
    const Mechanism mechanism(theTrial.mechanism);
    const Bytes input(theTrial.inputSize, 0x3C);
    switch (theTrial.use) {
        case Use::kSign:
            theSession.Sign(mechanism, theObject, input);
            break;
        case Use::kVerify:
            // A constant stands in for the signature, so the call exercises the checking path
            // without needing a signature made earlier.
            theSession.Verify(mechanism, theObject, input, Bytes(64, 0x11));
            break;
        case Use::kEncrypt:
            theSession.Encrypt(mechanism, theObject, input);
            break;
        case Use::kDecrypt:
            theSession.Decrypt(mechanism, theObject, input);
            break;
    }
}

// The order matters: reading, using, labelling and copying need a live handle, so the object is
// destroyed last. The copy is a session object and goes at once, which keeps copies from piling
// up.
void Exercise(const Session& theSession, CK_OBJECT_HANDLE theObject) {
    for (const CK_ATTRIBUTE_TYPE type : kAttributeTypes) theSession.Get(theObject, type);
    for (const Trial& trial : kTrials) Try(theSession, theObject, trial);
    theSession.Set(theObject, {{CKA_LABEL, "walked"}});
    const auto copy = theSession.Copy(theObject, {{CKA_TOKEN, false}});
    if (copy.rv == CKR_OK) C_DestroyObject(theSession, copy.result);
    C_DestroyObject(theSession, theObject);
}

}  // namespace

void StartWithPreparedToken() {
    // Built on the first call only. That call also goes on to restore the snapshot, so it starts
    // from the same state as later ones.
    static const sim::Snapshot kToken = MakePreparedToken();
    sim::StartOver();
    sim::RecordApdus(false);
    sim::Restore(kToken);
    // Must follow the building of the token, which can itself draw random bytes; otherwise the
    // first run would see other bytes than the rest.
    g_nextRandomByte = 0;
}

CK_RV Initialize(const char* theSettings) {
    CK_C_INITIALIZE_ARGS args{};
    args.flags = CKF_OS_LOCKING_OK;
    args.pReserved = const_cast<char*>(theSettings);
    if (const CK_RV rv = C_Initialize(&args); rv != CKR_OK) return rv;
    UL_ENTROPY_CALLBACK source = RepeatableEntropy;
    // The value of the attribute is the function pointer itself, hence the address and size of a
    // variable that holds it.
    CK_ATTRIBUTE attribute{CKA_UL_ENTROPY_SOURCE, &source, sizeof source};
    return C_SetLibraryAttributes(&attribute, 1);
}

void ExerciseObjects(const Session& theSession) {
    // The handles are collected before the walk starts, because Exercise destroys objects as it
    // goes.
    const auto found = theSession.Find({});
    if (found.rv != CKR_OK) return;
    for (size_t i = 0; i < found.result.size() && i < kMostObjects; ++i) Exercise(theSession, found.result[i]);
}

}  // namespace fuzz
