// A host's side of one session: the C_* calls with vectors in place of pointers and lengths.
#pragma once

#include "tests/host/template.h"

namespace test {

inline constexpr std::string_view kSoPin = "officer-pin";
inline constexpr std::string_view kUserPin = "user-pin";

/// What a call gave, beside its return value.
template <class T>
struct Result {
    CK_RV rv = CKR_OK;
    T result = {};

    /// The result of a call that must have succeeded; else throws, which fails the test.
    T operator*() const;
};

[[noreturn]] void ThrowUnexpected(CK_RV theResult);

inline void Must(CK_RV theResult) {
    if (theResult != CKR_OK) ThrowUnexpected(theResult);
}

template <class T>
T Result<T>::operator*() const {
    Must(rv);
    return result;
}

struct Mechanism {
    Mechanism(CK_MECHANISM_TYPE theType, Bytes theParameter = {}) : type(theType), parameter(std::move(theParameter)) {}

    /// For a C_* call. An empty parameter is none.
    CK_MECHANISM* Data() const;

    CK_MECHANISM_TYPE type;
    Bytes parameter;

private:
    mutable CK_MECHANISM record_ = {};
};

struct KeyPair {
    CK_OBJECT_HANDLE publicKey;
    CK_OBJECT_HANDLE privateKey;
};

using Handles = std::vector<CK_OBJECT_HANDLE>;

CK_RV InitToken(CK_SLOT_ID theSlot, std::string_view thePin = kSoPin, std::string_view theLabel = "Test token");
/// Turns a blank token into one with both PINs.
void PrepareToken(CK_SLOT_ID theSlot = 0);

/// Only a handle: it does not close the session, and converts for the calls that it does not wrap.
struct Session {
    static Result<Session> Open(CK_SLOT_ID theSlot = 0, CK_FLAGS theFlags = CKF_SERIAL_SESSION | CKF_RW_SESSION);
    operator CK_SESSION_HANDLE() const { return handle; }

    CK_RV Login(CK_USER_TYPE theUser = CKU_USER, std::string_view thePin = kUserPin) const;
    CK_RV InitPin(std::string_view thePin) const;
    CK_RV SetPin(std::string_view theOldPin, std::string_view theNewPin) const;

    Result<CK_OBJECT_HANDLE> Create(const Template& theTemplate) const;
    Result<CK_OBJECT_HANDLE> Copy(CK_OBJECT_HANDLE theObject, const Template& theTemplate = {}) const;
    Result<Handles> Find(const Template& theTemplate) const;
    /// The search must find exactly one object.
    CK_OBJECT_HANDLE FindOne(const Template& theTemplate) const;
    Result<Bytes> Get(CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_TYPE theType) const;
    CK_RV Set(CK_OBJECT_HANDLE theObject, const Template& theTemplate) const;

    Result<CK_OBJECT_HANDLE> GenerateKey(const Mechanism& theMechanism, const Template& theTemplate) const;
    Result<KeyPair> GenerateKeyPair(const Mechanism& theMechanism, const Template& thePublic,
                                    const Template& thePrivate) const;
    Result<CK_OBJECT_HANDLE> Derive(const Mechanism& theMechanism, CK_OBJECT_HANDLE theBaseKey,
                                    const Template& theTemplate) const;
    Result<Bytes> Wrap(const Mechanism& theMechanism, CK_OBJECT_HANDLE theWrappingKey, CK_OBJECT_HANDLE theKey) const;
    Result<CK_OBJECT_HANDLE> Unwrap(const Mechanism& theMechanism, CK_OBJECT_HANDLE theUnwrappingKey, Bytes theWrapped,
                                    const Template& theTemplate) const;

    // Whole single-part operations: the Init, a length query, and the call itself.
    Result<Bytes> Encrypt(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput) const;
    Result<Bytes> Decrypt(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput) const;
    Result<Bytes> Sign(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput) const;
    Result<Bytes> SignRecover(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput) const;
    Result<Bytes> VerifyRecover(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theSignature) const;
    Result<Bytes> Digest(const Mechanism& theMechanism, Bytes theInput) const;
    CK_RV Verify(const Mechanism& theMechanism, CK_OBJECT_HANDLE theKey, Bytes theInput, Bytes theSignature) const;

    /// One call of the shape of C_EncryptUpdate, or of C_EncryptFinal, after a length query.
    Result<Bytes> Transform(CK_C_Encrypt theFunction, Bytes theInput) const;
    Result<Bytes> Finish(CK_C_EncryptFinal theFunction) const;
    /// One call of the shape of C_SignUpdate.
    CK_RV Update(CK_C_SignUpdate theFunction, Bytes theInput) const;

    CK_SESSION_HANDLE handle = CK_INVALID_HANDLE;
};

}  // namespace test
