// Whole operations on one session of a loaded module. They allocate nothing, so that only the module is timed.
#pragma once

#include <span>

#include "bench/module.h"
#include "tests/host/template.h"

namespace bench {

using test::Bytes;
using test::Template;
using Buffer = std::span<CK_BYTE>;

Bytes RandomBytes(size_t theSize);

/// Only a handle: the session lasts as long as its module.
class Session {
public:
    explicit Session(const Module& theModule, size_t theSlot = 0)
        : module_(theModule), handle_(theModule.OpenSession(theSlot)) {}
    operator CK_SESSION_HANDLE() const { return handle_; }

    CK_OBJECT_HANDLE Create(const Template& theTemplate) const;
    /// A private token object.
    CK_OBJECT_HANDLE CreateGostKey() const;
    /// Returns the private key.
    CK_OBJECT_HANDLE GenerateKeyPair(CK_MECHANISM_TYPE theType, const Template& thePublic) const;

    void GetLabel(CK_OBJECT_HANDLE theObject, Buffer theLabel) const;
    /// The search must find exactly one object.
    void FindByLabel(Buffer theLabel) const;

    void Encrypt(CK_MECHANISM_TYPE theType, CK_OBJECT_HANDLE theKey, Buffer theInput, Buffer theOutput) const;
    void Decrypt(CK_MECHANISM_TYPE theType, CK_OBJECT_HANDLE theKey, Buffer theInput, Buffer theOutput) const;
    void Sign(CK_MECHANISM_TYPE theType, CK_OBJECT_HANDLE theKey, Buffer theInput, Buffer theOutput) const;
    void Digest(CK_MECHANISM_TYPE theType, Buffer theInput, Buffer theOutput) const;

private:
    void Begin(CK_C_EncryptInit theInit, CK_MECHANISM_TYPE theType, CK_OBJECT_HANDLE theKey) const;
    void Finish(CK_C_Encrypt theCall, Buffer theInput, Buffer theOutput) const;

    const Module& module_;
    CK_SESSION_HANDLE handle_;
};

}  // namespace bench
