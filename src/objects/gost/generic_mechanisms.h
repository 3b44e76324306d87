// What a host is told about each GOST mechanism, and the operations that each adds to a mechanism's.
#pragma once

#include "framework/mechanism/tok_mechanism.h"
#include "orbcrypt/g28147.h"

namespace ulpk {

/// A mechanism for GOST 28147-89 keys. Their size is stated in bytes.
template <CK_MECHANISM_TYPE Type, CK_FLAGS Flags>
class GostKeyMechanism : public TokMechanism {
protected:
    // The smallest and the largest key size are the same constant, so a host sees exactly one
    // permitted length, 32 bytes.
    GostKeyMechanism() : TokMechanism(Type, orb::kGostKeySize, orb::kGostKeySize, Flags) {}
};

class TokUAGostEcbMechanism : public GostKeyMechanism<CKM_GOST28147_ECB, CKF_ENCRYPT | CKF_DECRYPT> {
public:
    const char* GetClassName() const override { return "TokUAGostEcbMechanism"; }
};

// Adds an IV to the modes that start from one. The ECB mechanism derives from GostKeyMechanism
// directly, so it has no IV methods to implement.
template <CK_MECHANISM_TYPE Type>
class GostIvMechanism : public GostKeyMechanism<Type, CKF_ENCRYPT | CKF_DECRYPT> {
public:
    // This is a view, so the deriving class has to hold the bytes for as long as a caller may read
    // them.
    virtual pel::ByteView GetIv() const = 0;
    virtual void SetIv(pel::ByteView theIv) = 0;
};

class TokUAGostCntMechanism : public GostIvMechanism<CKM_GOST28147_CNT> {
public:
    const char* GetClassName() const override { return "TokUAGostCntMechanism"; }
};

class TokUAGostCfbMechanism : public GostIvMechanism<CKM_GOST28147_CFB> {
public:
    const char* GetClassName() const override { return "TokUAGostCfbMechanism"; }
};

class TokUAGostMacMechanism : public GostKeyMechanism<CKM_GOST28147_MAC, CKF_SIGN | CKF_VERIFY> {
public:
    const char* GetClassName() const override { return "TokUAGostMacMechanism"; }
};

class TokUAGostKeyGenMechanism : public GostKeyMechanism<CKM_GOST28147_KEY_GEN, CKF_GENERATE> {
public:
    const char* GetClassName() const override { return "TokUAGostKeyGenMechanism"; }
    // Left pure, so that this level names no concrete key class; the deriving mechanism decides
    // which one is made.
    virtual SecretKeyPtr NewSecretKey() const = 0;
};

class TokUAGostWrapMechanism : public GostKeyMechanism<CKM_GOST28147_WRAP, CKF_WRAP | CKF_UNWRAP> {
public:
    const char* GetClassName() const override { return "TokUAGostWrapMechanism"; }
    bool IsWrapMechanism() const override { return true; }
    // The IV of a wrapped key travels inside the wrapped bytes, so there is nothing for a host to
    // pass. A parameter is refused, not ignored.
    void SetParameter(const MechanismArg& theMechanism) override {
        Require(!theMechanism.HasParameter(), CKR_MECHANISM_PARAM_INVALID, "Mechanism parameter not NULL");
    }
};

// Derives from TokMechanism directly, because a digest takes no key: both key sizes are 0.
class TokUAGostHashMechanism : public TokMechanism {
public:
    const char* GetClassName() const override { return "TokUAGostHashMechanism"; }
    virtual pel::ByteView GetDke() const = 0;
    virtual void SetDke(pel::ByteView theDke) = 0;
    virtual pel::ByteView GetStartVector() const = 0;
    virtual void SetStartVector(pel::ByteView theStartVector) = 0;

protected:
    TokUAGostHashMechanism() : TokMechanism(CKM_GOST34311, 0, 0, CKF_DIGEST) {}
};

}  // namespace ulpk
