// The C_* calls behind test::Session.
#include "tests/host/session.h"

#include <sstream>
#include <stdexcept>

namespace test {
namespace {

/// Never null, so that empty input reaches the module as empty input.
CK_BYTE* Pointer(Bytes& theBytes) {
    // The data() of an empty vector may be null. Reserving one byte forces an allocation and
    // leaves the size alone, so the length passed beside the pointer is still 0.
    theBytes.reserve(1);
    return theBytes.data();
}

// The cast drops const because the C_* signatures take mutable pointers. The text needs no
// terminating zero, since Size goes along with it.
CK_UTF8CHAR* Pointer(std::string_view theText) {
    return reinterpret_cast<CK_UTF8CHAR*>(const_cast<char*>(theText.data()));
}

CK_ULONG Size(const auto& theRange) {
    return static_cast<CK_ULONG>(theRange.size());
}

/// Asks for the length, then for the bytes.
Result<Bytes> Fetch(const auto& theCall) {
    CK_ULONG length = 0;
    // A null output asks only for the length. By the Cryptoki convention such a query leaves the
    // operation active, so the second call can still finish it.
    if (const CK_RV rv = theCall(nullptr, &length); rv != CKR_OK) return {rv};
    Bytes output(length);
    // The length goes in as the capacity and comes back as the number of bytes written, which may
    // be smaller: a padded decryption may announce 16 bytes and then give 11.
    const CK_RV rv = theCall(Pointer(output), &length);
    // Cuts the buffer to what was written, and to nothing after a failure, so a caller never sees
    // half-filled output.
    output.resize(rv == CKR_OK ? length : 0);
    return {rv, output};
}

// Runs a call whose one output is a handle. The handle is returned beside the code even after a
// failure, so look at rv first, or dereference the result, which throws.
Result<CK_OBJECT_HANDLE> Make(const auto& theCall) {
    CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
    const CK_RV rv = theCall(&object);
    return {rv, object};
}

// The Init call is an argument, so it has already run on entry. If it failed, theFunction is not
// called and the Init's code is the result. One pointer type serves encryption, decryption,
// signing, recovery and digests, because those C_* functions share the signature of C_Encrypt.
Result<Bytes> AfterInit(CK_RV theInit, const Session& theSession, CK_C_Encrypt theFunction, Bytes theInput) {
    return theInit == CKR_OK ? theSession.Transform(theFunction, std::move(theInput)) : Result<Bytes>{theInit};
}

}  // namespace

void ThrowUnexpected(CK_RV theResult) {
    std::ostringstream text;
    // The code is printed in hexadecimal, as the Cryptoki headers list it: CKR_PIN_INCORRECT
    // appears as 0xa0.
    text << "a call that had to succeed returned 0x" << std::hex << theResult;
    throw std::runtime_error(text.str());
}

CK_MECHANISM* Mechanism::Data() const {
    // The record points into parameter, so it is rebuilt at each call and must not outlive this
    // object. A temporary Mechanism in an argument list is fine, as it lives until the whole call
    // expression ends.
    record_ = {type, parameter.empty() ? nullptr : const_cast<uint8_t*>(parameter.data()), Size(parameter)};
    return &record_;
}

CK_RV InitToken(CK_SLOT_ID theSlot, std::string_view thePin, std::string_view theLabel) {
    Bytes label = ToBytes(theLabel);
    // A token label is a fixed field of 32 bytes, padded with blanks and without a terminating
    // zero. "Test token" has 10 bytes and gets 22 blanks; a longer label is cut.
    label.resize(sizeof(CK_TOKEN_INFO::label), ' ');
    return C_InitToken(theSlot, Pointer(thePin), Size(thePin), label.data());
}

void PrepareToken(CK_SLOT_ID theSlot) {
    // The order matters: initialising the token sets the officer's PIN, and the user's PIN can be
    // set only in a read-write session where the officer is logged in.
    Must(InitToken(theSlot));
    const Session session = *Session::Open(theSlot);
    Must(session.Login(CKU_SO, kSoPin));
    Must(session.InitPin(kUserPin));
    // If this is the last session with the token, closing it also logs the officer out, and the
    // user could not log in before that.
    Must(C_CloseSession(session));
}

Result<Session> Session::Open(CK_SLOT_ID theSlot, CK_FLAGS theFlags) {
    Session session;
    const CK_RV rv = C_OpenSession(theSlot, theFlags, nullptr, nullptr, &session.handle);
    return {rv, session};
}

CK_RV Session::Login(CK_USER_TYPE theUser, std::string_view thePin) const {
    return C_Login(handle, theUser, Pointer(thePin), Size(thePin));
}

CK_RV Session::InitPin(std::string_view thePin) const {
    return C_InitPIN(handle, Pointer(thePin), Size(thePin));
}

CK_RV Session::SetPin(std::string_view theOldPin, std::string_view theNewPin) const {
    return C_SetPIN(handle, Pointer(theOldPin), Size(theOldPin), Pointer(theNewPin), Size(theNewPin));
}

Result<CK_OBJECT_HANDLE> Session::Create(const Template& theTemplate) const {
    return Make([&](auto object) { return C_CreateObject(handle, theTemplate.Data(), theTemplate.Count(), object); });
}

Result<CK_OBJECT_HANDLE> Session::Copy(CK_OBJECT_HANDLE theObject, const Template& theTemplate) const {
    return Make(
        [&](auto copy) { return C_CopyObject(handle, theObject, theTemplate.Data(), theTemplate.Count(), copy); });
}

Result<Handles> Session::Find(const Template& theTemplate) const {
    if (const CK_RV rv = C_FindObjectsInit(handle, theTemplate.Data(), theTemplate.Count()); rv != CKR_OK) return {rv};
    // C_FindObjects is called once, so a search gives at most 1024 handles.
    Handles found(1024);
    CK_ULONG count = 0;
    const CK_RV rv = C_FindObjects(handle, found.data(), Size(found), &count);
    // Runs even if the search failed: a search left active would make the next C_FindObjectsInit
    // in this session fail.
    const CK_RV ended = C_FindObjectsFinal(handle);
    found.resize(count);
    // An error of the search itself takes precedence over one from ending it.
    return {rv != CKR_OK ? rv : ended, found};
}

CK_OBJECT_HANDLE Session::FindOne(const Template& theTemplate) const {
    const Handles found = *Find(theTemplate);
    if (found.size() != 1) throw std::runtime_error("found " + std::to_string(found.size()) + " objects, not one");
    return found.front();
}

Result<Bytes> Session::Get(CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_TYPE theType) const {
    return Fetch([&](CK_BYTE* output, CK_ULONG* length) {
        // Fits the attribute record to the pointer and length that Fetch supplies. The first round
        // passes null and 0 and learns the size; the second passes the buffer and its capacity.
        CK_ATTRIBUTE attribute{theType, output, *length};
        const CK_RV rv = C_GetAttributeValue(handle, theObject, &attribute, 1);
        *length = attribute.ulValueLen;
        // After an error the length may be CK_UNAVAILABLE_INFORMATION, which is all ones. Fetch
        // checks the code before it sizes a buffer by it.
        return rv;
    });
}

CK_RV Session::Set(CK_OBJECT_HANDLE theObject, const Template& theTemplate) const {
    return C_SetAttributeValue(handle, theObject, theTemplate.Data(), theTemplate.Count());
}

Result<CK_OBJECT_HANDLE> Session::GenerateKey(const Mechanism& theMechanism, const Template& theTemplate) const {
    return Make([&](auto key) {
        return C_GenerateKey(handle, theMechanism.Data(), theTemplate.Data(), theTemplate.Count(), key);
    });
}

Result<KeyPair> Session::GenerateKeyPair(const Mechanism& theMechanism, const Template& thePublic,
                                         const Template& thePrivate) const {
    KeyPair pair{};
    const CK_RV rv = C_GenerateKeyPair(handle, theMechanism.Data(), thePublic.Data(), thePublic.Count(),
                                       thePrivate.Data(), thePrivate.Count(), &pair.publicKey, &pair.privateKey);
    return {rv, pair};
}

Result<CK_OBJECT_HANDLE> Session::Derive(const Mechanism& theMechanism, CK_OBJECT_HANDLE theBaseKey,
                                         const Template& theTemplate) const {
    return Make([&](auto key) {
        return C_DeriveKey(handle, theMechanism.Data(), theBaseKey, theTemplate.Data(), theTemplate.Count(), key);
    });
}

Result<Bytes> Session::Wrap(const Mechanism& theMechanism, CK_OBJECT_HANDLE theWrappingKey,
                            CK_OBJECT_HANDLE theKey) const {
    return Fetch([&](CK_BYTE* output, CK_ULONG* length) {
        // Wrapping has no Init to hold the mechanism and keys, so both the length query and the
        // real call pass them.
        return C_WrapKey(handle, theMechanism.Data(), theWrappingKey, theKey, output, length);
    });
}

Result<CK_OBJECT_HANDLE> Session::Unwrap(const Mechanism& theMechanism, CK_OBJECT_HANDLE theUnwrappingKey,
                                         Bytes theWrapped, const Template& theTemplate) const {
    return Make([&](auto key) {
        // Pointer takes a mutable vector and may reallocate it, which is why theWrapped is this
        // method's own copy.
        return C_UnwrapKey(handle, theMechanism.Data(), theUnwrappingKey, Pointer(theWrapped), Size(theWrapped),
                           theTemplate.Data(), theTemplate.Count(), key);
    });
}

Result<Bytes> Session::Encrypt(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput) const {
    return AfterInit(C_EncryptInit(handle, theMechanism.Data(), theKey), *this, C_Encrypt, std::move(theInput));
}

Result<Bytes> Session::Decrypt(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput) const {
    return AfterInit(C_DecryptInit(handle, theMechanism.Data(), theKey), *this, C_Decrypt, std::move(theInput));
}

Result<Bytes> Session::Sign(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput) const {
    return AfterInit(C_SignInit(handle, theMechanism.Data(), theKey), *this, C_Sign, std::move(theInput));
}

Result<Bytes> Session::SignRecover(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput) const {
    return AfterInit(C_SignRecoverInit(handle, theMechanism.Data(), theKey), *this, C_SignRecover, std::move(theInput));
}

Result<Bytes> Session::VerifyRecover(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theSignature) const {
    return AfterInit(C_VerifyRecoverInit(handle, theMechanism.Data(), theKey), *this, C_VerifyRecover,
                     std::move(theSignature));
}

Result<Bytes> Session::Digest(const Mechanism& theMechanism, Bytes theInput) const {
    return AfterInit(C_DigestInit(handle, theMechanism.Data()), *this, C_Digest, std::move(theInput));
}

CK_RV Session::Verify(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput,
                      Bytes theSignature) const {
    // Bypasses AfterInit, since C_Verify takes the signature as a second input and has no output
    // to fetch. A signature that does not match shows only in the returned code.
    if (const CK_RV rv = C_VerifyInit(handle, theMechanism.Data(), theKey); rv != CKR_OK) return rv;
    return C_Verify(handle, Pointer(theInput), Size(theInput), Pointer(theSignature), Size(theSignature));
}

Result<Bytes> Session::Transform(CK_C_Encrypt theFunction, Bytes theInput) const {
    return Fetch([&](CK_BYTE* output, CK_ULONG* length) {
        // Both rounds pass the same input, and it stays alive because Fetch finishes before this
        // method returns.
        return theFunction(handle, Pointer(theInput), Size(theInput), output, length);
    });
}

Result<Bytes> Session::Finish(CK_C_EncryptFinal theFunction) const {
    // The operation must have been started already; the length query does not end it, the second
    // round does.
    return Fetch([&](CK_BYTE* output, CK_ULONG* length) { return theFunction(handle, output, length); });
}

CK_RV Session::Update(CK_C_SignUpdate theFunction, Bytes theInput) const {
    // There is no output and so no length query: the input is handed over exactly once.
    return theFunction(handle, Pointer(theInput), Size(theInput));
}

}  // namespace test
