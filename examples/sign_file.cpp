// A whole PKCS#11 host: signs a file with a DSTU 4145 key on the first token that it finds, and checks the signature.
// The first run generates the key pair and leaves it on the token. The user PIN is taken from ULVAR_PIN.
#include <p11-kit/pkcs11.h>
#include <ulvar/ulvar_pkcs11.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "load.h"

namespace {

using Bytes = std::vector<CK_BYTE>;

constexpr char kCurve257[] = "1.2.804.2.1.1.1.1.3.1.1.2.6";

struct KeyPair {
    CK_OBJECT_HANDLE publicKey;
    CK_OBJECT_HANDLE privateKey;
};

// PKCS#11 takes even its inputs through pointers to non-const.
CK_FUNCTION_LIST* p11;
CK_BBOOL yes = CK_TRUE;
// Serves as search key, CKA_LABEL and CKA_ID alike. With another text here, the next run would not
// find the existing pair and would generate a new one.
std::string label = "example";
CK_MECHANISM generation{CKM_DSTU4145_KEY_PAIR_GEN, nullptr, 0};
// The mechanism hashes as well, so Sign and Verify hand over the whole file content and not a
// digest.
CK_MECHANISM hashAndSign{CKM_DSTU4145_WITH_GOST34311, nullptr, 0};

void Check(CK_RV theResult, const char* theStep) {
    if (theResult == CKR_OK) return;
    // The longest text fits: 10 characters up to "0x", 16 digits of a 64-bit code, the bracket and
    // the terminating zero make 28.
    char code[32];
    std::snprintf(code, sizeof code, " (CK_RV 0x%lX)", theResult);
    throw std::runtime_error(std::string("cannot ") + theStep + code);
}

/// A text or bytes as an entry of a template.
CK_ATTRIBUTE Attribute(CK_ATTRIBUTE_TYPE theType, auto& theValue) {
    // The entry only points into theValue, which must therefore outlive the template and not be
    // resized meanwhile. The length leaves out a string's terminating zero: "example" gives 7.
    return {theType, theValue.data(), static_cast<CK_ULONG>(theValue.size())};
}

Bytes ReadFile(const char* thePath) {
    std::ifstream file(thePath, std::ios::binary);
    if (!file) throw std::runtime_error(std::string("cannot open ") + thePath);
    Bytes content(std::istreambuf_iterator<char>(file), {});
    // main later flips a bit in the first byte, which needs at least one byte to exist.
    if (content.empty()) throw std::runtime_error(std::string("nothing to sign in ") + thePath);
    return content;
}

void LoadModule(const char* thePath) {
    const auto getFunctionList = reinterpret_cast<CK_C_GetFunctionList>(LoadFunction(thePath, "C_GetFunctionList"));
    // From here on p11 is set, which tells the handler in main that there is a module to finalise.
    // All later calls go through this table.
    Check(getFunctionList(&p11), "get the module's functions");
    Check(p11->C_Initialize(nullptr), "initialise the module");
}

CK_SESSION_HANDLE LogIn(char* thePin) {
    CK_SLOT_ID slots[16];
    // Goes in as the capacity of the array and comes back as the number of slots filled. With more
    // than 16 tokens the call fails with CKR_BUFFER_TOO_SMALL, and Check throws.
    CK_ULONG count = std::size(slots);
    Check(p11->C_GetSlotList(CK_TRUE, slots, &count), "list the tokens");
    if (count == 0) throw std::runtime_error("no token is plugged in");

    CK_SESSION_HANDLE session;
    // Generating a key pair that stays on the token needs a read/write session; PKCS#11 demands
    // the serial flag of every session.
    Check(p11->C_OpenSession(slots[0], CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session), "connect");
    // Must precede the search for keys, because private objects stay hidden from a session until
    // the user has logged in.
    Check(p11->C_Login(session, CKU_USER, reinterpret_cast<CK_UTF8CHAR*>(thePin), std::strlen(thePin)), "log in");
    return session;
}

// The label is taken by value because the template needs a pointer to modifiable characters; the
// copy lives until the search is over.
CK_OBJECT_HANDLE Find(CK_SESSION_HANDLE theSession, CK_OBJECT_CLASS theClass, std::string theLabel) {
    CK_KEY_TYPE type = CKK_DSTU4145;
    CK_ATTRIBUTE wanted[] = {
        {CKA_CLASS, &theClass, sizeof theClass}, {CKA_KEY_TYPE, &type, sizeof type}, Attribute(CKA_LABEL, theLabel)};
    CK_OBJECT_HANDLE object;
    CK_ULONG count;
    Check(p11->C_FindObjectsInit(theSession, wanted, std::size(wanted)), "start a search");
    // At most one handle is asked for, so if several objects match, the first one reported is
    // used. No match is a success with a count of 0.
    Check(p11->C_FindObjects(theSession, &object, 1, &count), "search");
    Check(p11->C_FindObjectsFinal(theSession), "end the search");
    return count == 1 ? object : CK_INVALID_HANDLE;
}

/// The token lists its curves under their identifiers, each with the S-box that hashing needs.
Bytes GetCurve(CK_SESSION_HANDLE theSession, const char* theIdentifier) {
    CK_BYTE der[128];
    // The length goes in as the buffer's size and comes back as the size of the value, which is
    // why the result is cut to ulValueLen.
    CK_ATTRIBUTE parameters{CKA_EC_PARAMS, der, sizeof der};
    const CK_OBJECT_HANDLE curve = Find(theSession, CKO_DOMAIN_PARAMETERS, theIdentifier);
    Check(p11->C_GetAttributeValue(theSession, curve, &parameters, 1), "read the curve");
    return Bytes(der, der + parameters.ulValueLen);
}

KeyPair FindOrGenerateKeys(CK_SESSION_HANDLE theSession) {
    KeyPair keys{Find(theSession, CKO_PUBLIC_KEY, label), Find(theSession, CKO_PRIVATE_KEY, label)};
    // The private key alone decides whether a pair is generated.
    if (keys.privateKey != CK_INVALID_HANDLE) {
        std::printf("Found the key \"%s\" on the token.\n", label.c_str());
        return keys;
    }
    Bytes curve = GetCurve(theSession, kCurve257);
    // One template serves both halves. Other programs pair them by their ID.
    CK_ATTRIBUTE both[] = {{CKA_TOKEN, &yes, sizeof yes},
                           Attribute(CKA_LABEL, label),
                           Attribute(CKA_ID, label),
                           Attribute(CKA_EC_PARAMS, curve)};
    // CKA_TOKEN set to true makes both halves outlive the session, so that the next run finds them
    // by their label.
    Check(p11->C_GenerateKeyPair(theSession, &generation, both, std::size(both), both, std::size(both), &keys.publicKey,
                                 &keys.privateKey),
          "generate a key pair");
    std::printf("Generated the key \"%s\" on the token: DSTU 4145, 257-bit curve.\n", label.c_str());
    return keys;
}

Bytes Sign(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theKey, Bytes& theData) {
    CK_ULONG size;
    Check(p11->C_SignInit(theSession, &hashAndSign, theKey), "start signing");
    // A null buffer only asks for the length and leaves the signing operation active, so the
    // second C_Sign needs no new C_SignInit.
    Check(p11->C_Sign(theSession, theData.data(), theData.size(), nullptr, &size), "get the signature's size");
    Bytes signature(size);
    Check(p11->C_Sign(theSession, theData.data(), theData.size(), signature.data(), &size), "sign");
    // The first call may report more than the signature finally takes; the second one sets the
    // exact length.
    signature.resize(size);
    return signature;
}

bool Verify(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theKey, Bytes& theData, Bytes& theSignature) {
    // C_Verify ends the operation whatever its result, so each check starts its own.
    Check(p11->C_VerifyInit(theSession, &hashAndSign, theKey), "start verifying");
    const CK_RV result =
        p11->C_Verify(theSession, theData.data(), theData.size(), theSignature.data(), theSignature.size());
    // A wrong signature is an answer and yields false; every other failure, such as a lost token,
    // throws.
    if (result != CKR_SIGNATURE_INVALID) Check(result, "verify");
    return result == CKR_OK;
}

void PrintHex(const Bytes& theBytes) {
    constexpr size_t kPerLine = 32;
    // A line break comes before bytes 0, 32, 64 and so on, so the first also ends the heading that
    // main printed.
    for (size_t i = 0; i < theBytes.size(); ++i) std::printf(i % kPerLine == 0 ? "\n  %02x" : "%02x", theBytes[i]);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) try {
    char* pin = std::getenv("ULVAR_PIN");
    if (argc != 3 || pin == nullptr)
        throw std::runtime_error("usage: sign_file MODULE FILE, with the PIN in ULVAR_PIN");
    // Reading comes first, so a missing or empty file ends the program before the module is loaded
    // or a key generated.
    Bytes data = ReadFile(argv[2]);

    LoadModule(argv[1]);
    const CK_SESSION_HANDLE session = LogIn(pin);
    const KeyPair keys = FindOrGenerateKeys(session);

    Bytes signature = Sign(session, keys.privateKey, data);
    std::printf("Signed %s (%zu bytes):", argv[2], data.size());
    PrintHex(signature);

    if (!Verify(session, keys.publicKey, data, signature)) throw std::runtime_error("the signature is rejected");
    std::printf("The signature is valid.\n");

    // Inverts the lowest bit of the first byte, 0x41 becoming 0x40, while the signature stays that
    // of the unaltered data.
    data.front() ^= 1;
    if (Verify(session, keys.publicKey, data, signature)) throw std::runtime_error("an altered file is accepted");
    std::printf("With one bit of the file changed, it is rejected.\n");

    Check(p11->C_Finalize(nullptr), "finalise the module");
    return EXIT_SUCCESS;
} catch (const std::exception& error) {
    std::fprintf(stderr, "sign_file: %s\n", error.what());
    if (p11 != nullptr) p11->C_Finalize(nullptr);  // which also logs out
    return EXIT_FAILURE;
}
