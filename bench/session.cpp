// The C_* calls behind bench::Session.
#include "bench/session.h"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>

#include "tests/host/gost.h"

namespace bench {

// Carries out whole PKCS#11 operations on one session, and makes the random input for them.
// Encrypt, Decrypt and Sign start with Begin, Digest starts by itself, and all four end in Finish,
// which hands over the data in a single call. Results go into the caller's buffers, and a failed
// call throws through Check. A session holds one operation of a kind at a time, so threads need
// sessions of their own.
Bytes RandomBytes(size_t theSize) {
    Bytes bytes(theSize);
    std::ranges::generate(bytes, std::mt19937(std::random_device()()));
    return bytes;
}

CK_OBJECT_HANDLE Session::Create(const Template& theTemplate) const {
    CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
    // A refusal throws, so the caller does not get the invalid handle.
    Check(module_->C_CreateObject(handle_, theTemplate.Data(), theTemplate.Count(), &object));
    return object;
}

CK_OBJECT_HANDLE Session::CreateGostKey() const {
    // One key serves the ciphers and the MAC, hence the three permissions.
    return Create(test::GostKey().With({{CKA_ENCRYPT, true}, {CKA_DECRYPT, true}, {CKA_SIGN, true}}));
}

CK_OBJECT_HANDLE Session::GenerateKeyPair(CK_MECHANISM_TYPE theType, const Template& thePublic) const {
    CK_MECHANISM mechanism{theType, nullptr, 0};
    const Template signing{{CKA_SIGN, true}};
    CK_OBJECT_HANDLE publicKey = CK_INVALID_HANDLE;
    CK_OBJECT_HANDLE privateKey = CK_INVALID_HANDLE;
    Check(module_->C_GenerateKeyPair(handle_, &mechanism, thePublic.Data(), thePublic.Count(), signing.Data(),
                                     signing.Count(), &publicKey, &privateKey));
    // The public key is created as well, but its handle is dropped.
    return privateKey;
}

void Session::GetLabel(CK_OBJECT_HANDLE theObject, Buffer theLabel) const {
    // The length says how much room there is. A label that does not fit makes the call fail, and
    // the length of one that fits is not passed on.
    CK_ATTRIBUTE label{CKA_LABEL, theLabel.data(), theLabel.size()};
    Check(module_->C_GetAttributeValue(handle_, theObject, &label, 1));
}

void Session::FindByLabel(Buffer theLabel) const {
    CK_ATTRIBUTE label{CKA_LABEL, theLabel.data(), theLabel.size()};
    // Room for two lets a duplicate show as a count of 2. With room for one, it would pass as a
    // single match.
    std::array<CK_OBJECT_HANDLE, 2> found{};
    CK_ULONG count = 0;
    Check(module_->C_FindObjectsInit(handle_, &label, 1));
    Check(module_->C_FindObjects(handle_, found.data(), found.size(), &count));
    // Ends the search before the count is judged, so that a throw leaves no search open on the
    // session.
    Check(module_->C_FindObjectsFinal(handle_));
    if (count != 1) throw std::runtime_error("a search did not find its one object");
}

void Session::Encrypt(CK_MECHANISM_TYPE theType, CK_OBJECT_HANDLE theKey, Buffer theInput, Buffer theOutput) const {
    Begin(module_->C_EncryptInit, theType, theKey);
    Finish(module_->C_Encrypt, theInput, theOutput);
}

void Session::Decrypt(CK_MECHANISM_TYPE theType, CK_OBJECT_HANDLE theKey, Buffer theInput, Buffer theOutput) const {
    Begin(module_->C_DecryptInit, theType, theKey);
    Finish(module_->C_Decrypt, theInput, theOutput);
}

void Session::Sign(CK_MECHANISM_TYPE theType, CK_OBJECT_HANDLE theKey, Buffer theInput, Buffer theOutput) const {
    Begin(module_->C_SignInit, theType, theKey);
    Finish(module_->C_Sign, theInput, theOutput);
}

void Session::Digest(CK_MECHANISM_TYPE theType, Buffer theInput, Buffer theOutput) const {
    CK_MECHANISM mechanism{theType, nullptr, 0};
    // This call takes no key, so it cannot go through Begin.
    Check(module_->C_DigestInit(handle_, &mechanism));
    Finish(module_->C_Digest, theInput, theOutput);
}

// The init calls for encryption, decryption and signing have the same signature, so one pointer
// type takes all three.
void Session::Begin(CK_C_EncryptInit theInit, CK_MECHANISM_TYPE theType, CK_OBJECT_HANDLE theKey) const {
    CK_MECHANISM mechanism{theType, nullptr, 0};
    Check(theInit(handle_, &mechanism, theKey));
}

void Session::Finish(CK_C_Encrypt theCall, Buffer theInput, Buffer theOutput) const {
    // Goes in as the size of the buffer and comes back as the length of the result, which is
    // dropped. A buffer that is too small makes the call fail.
    CK_ULONG length = theOutput.size();
    Check(theCall(handle_, theInput.data(), theInput.size(), theOutput.data(), &length));
}

}  // namespace bench
