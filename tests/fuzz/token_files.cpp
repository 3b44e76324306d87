// The token's files: the input plants files on the prepared token, over its own or beside them, as another program,
// a damaged token or an attacker could leave them; then a host lists, reads and uses what it finds.
//
// The input is a run of records: the file id, a 16-bit little-endian length, and the file's bytes with their header.
#include "sim/control.h"
#include "tests/fuzz/fuzzed_bytes.h"
#include "tests/fuzz/token_host.h"
#include "tests/host/inquiries.h"

namespace {

constexpr size_t kMostFiles = 32;

void PlantFiles(fuzz::FuzzedBytes& theInput) {
    for (size_t i = 0; i < kMostFiles && !theInput.IsEmpty(); ++i) {
        const uint8_t id = theInput.TakeByte();
        sim::PlantFile(id, theInput.TakeBytes(theInput.TakeWord()));
    }
}

void LookAround() {
    const auto session = test::Session::Open();
    if (session.rv != CKR_OK) return;
    session.result.Find({});
    session.result.Login();
    test::GetSessionInfo(session.result);
    fuzz::ExerciseObjects(session.result);
    test::GetTokenInfo();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize) {
    fuzz::StartWithPreparedToken();
    fuzz::FuzzedBytes input({theData, theSize});
    PlantFiles(input);
    if (fuzz::Initialize() == CKR_OK) LookAround();
    fuzz::FinalizeFully();
    return 0;
}
