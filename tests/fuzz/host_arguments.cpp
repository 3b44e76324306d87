// The host's templates and mechanism parameters: the input is a short program of C_* calls on the prepared token,
// each with templates, mechanisms and buffers built from the input. Every buffer has exactly the length that the call
// is told, so that a read or write past it is caught.
#include <memory>

#include "tests/fuzz/fuzzed_bytes.h"
#include "tests/fuzz/token_host.h"
#include "tests/host/dstu4145.h"
#include "tests/host/gost.h"

namespace {

using fuzz::Bytes;
using fuzz::FuzzedBytes;

constexpr size_t kMostCalls = 16;
constexpr size_t kMostAttributes = 8;
constexpr size_t kMostSteps = 4;
/// A length byte with this value asks for a null pointer in place of a buffer.
constexpr uint8_t kNoBuffer = 0xFF;
/// A selector byte from here on takes a raw number in place of a table's entry.
constexpr uint8_t kRawSelector = 0xF0;

constexpr CK_ULONG kNumbers[] = {CKO_DATA,
                                 CKO_CERTIFICATE,
                                 CKO_PUBLIC_KEY,
                                 CKO_PRIVATE_KEY,
                                 CKO_SECRET_KEY,
                                 CKO_DOMAIN_PARAMETERS,
                                 CKK_RSA,
                                 CKK_GOST28147,
                                 CKK_DSTU4145,
                                 CKC_X_509,
                                 0,
                                 1,
                                 8,
                                 32,
                                 512,
                                 1024,
                                 0xFFFFFFFF,
                                 CK_UNAVAILABLE_INFORMATION};

constexpr CK_MECHANISM_TYPE kMechanisms[] = {CKM_GOST28147_ECB,
                                             CKM_GOST28147_CNT,
                                             CKM_GOST28147_CFB,
                                             CKM_GOST28147_MAC,
                                             CKM_GOST28147_WRAP,
                                             CKM_GOST34311,
                                             CKM_DSTU4145,
                                             CKM_DSTU4145_WITH_GOST34311,
                                             CKM_GOST28147_KEY_GEN,
                                             CKM_DSTU4145_KEY_PAIR_GEN,
                                             CKM_DSTUDH_DERIVE,
                                             CKM_DSTUDH_COFACTOR_DERIVE,
                                             CKM_RSA_PKCS,
                                             CKM_RSA_X_509,
                                             CKM_SHA1_RSA_PKCS,
                                             CKM_SHA256_RSA_PKCS,
                                             CKM_SHA_1,
                                             CKM_SHA256,
                                             CKM_RSA_PKCS_KEY_PAIR_GEN,
                                             CKM_ECDH1_DERIVE};

constexpr CK_ULONG kKdfs[] = {CKD_NULL, CKD_GOST34311_KDF, CKD_SHA1_KDF};

/// Values that a byte string of the input can hardly find by itself.
const Bytes& WellKnownValue(uint8_t theChoice) {
    static const Bytes kValues[] = {test::DstuParams(257), test::DstuParams(163), test::SBoxName(1), Bytes(32, 0x5A)};
    return kValues[theChoice % std::size(kValues)];
}

CK_ULONG TakeNumber(FuzzedBytes& theInput, const auto& theTable) {
    const uint8_t selector = theInput.TakeByte();
    return selector >= kRawSelector ? theInput.TakeNumber() : theTable[selector % std::size(theTable)];
}

template <class T>
Bytes BytesOf(T theValue) {
    Bytes bytes(sizeof theValue);
    std::memcpy(bytes.data(), &theValue, sizeof theValue);
    return bytes;
}

/// Attributes whose values the template owns. An empty value has a null pointer.
class Attributes {
public:
    /// An input template: types and values.
    static Attributes TakeInput(FuzzedBytes& theInput) {
        Attributes attributes;
        const size_t count = theInput.TakeByte() % (kMostAttributes + 1);
        for (size_t i = 0; i < count; ++i) {
            const CK_ATTRIBUTE_TYPE type = TakeNumber(theInput, fuzz::kAttributeTypes);
            switch (theInput.TakeByte() % 5) {
                case 0:
                    attributes.Add(type, BytesOf(TakeNumber(theInput, kNumbers)));
                    break;
                case 1:
                    attributes.Add(type, {theInput.TakeByte()});
                    break;
                case 2:
                    attributes.Add(type, theInput.TakeSized());
                    break;
                case 3:
                    attributes.Add(type, WellKnownValue(theInput.TakeByte()));
                    break;
                default:
                    attributes.AddNull(type, theInput.TakeByte());
                    break;
            }
        }
        return attributes;
    }

    /// An output template for C_GetAttributeValue: types and buffers.
    static Attributes TakeOutput(FuzzedBytes& theInput) {
        Attributes attributes;
        const size_t count = theInput.TakeByte() % (kMostAttributes + 1);
        for (size_t i = 0; i < count; ++i) {
            const CK_ATTRIBUTE_TYPE type = TakeNumber(theInput, fuzz::kAttributeTypes);
            const uint8_t length = theInput.TakeByte();
            if (length == kNoBuffer) {
                attributes.AddNull(type, 0);
            } else {
                attributes.Add(type, Bytes(length));
            }
        }
        return attributes;
    }

    CK_ATTRIBUTE* Data() { return records_.data(); }
    CK_ULONG Count() const { return static_cast<CK_ULONG>(records_.size()); }

private:
    void Add(CK_ATTRIBUTE_TYPE theType, Bytes theValue) {
        auto& value = values_.emplace_back(std::make_unique<Bytes>(std::move(theValue)));
        records_.push_back({theType, value->empty() ? nullptr : value->data(), static_cast<CK_ULONG>(value->size())});
    }

    void AddNull(CK_ATTRIBUTE_TYPE theType, CK_ULONG theLength) { records_.push_back({theType, nullptr, theLength}); }

    std::vector<std::unique_ptr<Bytes>> values_;
    std::vector<CK_ATTRIBUTE> records_;
};

/// A mechanism whose parameter it owns: none, raw bytes, a CK_ECDH1_DERIVE_PARAMS or a null pointer with a length.
class FuzzedMechanism {
public:
    explicit FuzzedMechanism(FuzzedBytes& theInput) {
        record_.mechanism = TakeNumber(theInput, kMechanisms);
        switch (theInput.TakeByte() % 4) {
            case 0:
                break;
            case 1:
                SetParameter(theInput.TakeSized());
                break;
            case 2:
                SetDeriveParameters(theInput);
                break;
            default:
                record_.ulParameterLen = theInput.TakeByte();
                break;
        }
    }

    CK_MECHANISM* Data() { return &record_; }

private:
    void SetParameter(Bytes theParameter) {
        parameter_ = std::move(theParameter);
        record_.pParameter = parameter_.empty() ? nullptr : parameter_.data();
        record_.ulParameterLen = static_cast<CK_ULONG>(parameter_.size());
    }

    /// The structure, or as much of it as a length from the input says, in a buffer of that length.
    void SetDeriveParameters(FuzzedBytes& theInput) {
        sharedData_ = theInput.TakeSized();
        publicData_ = theInput.TakeSized();
        const CK_ECDH1_DERIVE_PARAMS parameters{TakeNumber(theInput, kKdfs), static_cast<CK_ULONG>(sharedData_.size()),
                                                sharedData_.empty() ? nullptr : sharedData_.data(),
                                                static_cast<CK_ULONG>(publicData_.size()),
                                                publicData_.empty() ? nullptr : publicData_.data()};
        Bytes bytes = BytesOf(parameters);
        if (const uint8_t length = theInput.TakeByte(); length < sizeof parameters) bytes.resize(length);
        SetParameter(std::move(bytes));
    }

    CK_MECHANISM record_{};
    Bytes parameter_;
    Bytes sharedData_;
    Bytes publicData_;
};

/// An output buffer of the input's length, or none for a length query.
class Output {
public:
    explicit Output(FuzzedBytes& theInput) {
        const uint8_t length = theInput.TakeByte();
        if (length != kNoBuffer) bytes_.resize(length);
        length_ = length == kNoBuffer ? 0 : length;
    }

    CK_BYTE* Data() { return bytes_.empty() ? nullptr : bytes_.data(); }
    CK_ULONG* Length() { return &length_; }

private:
    Bytes bytes_;
    CK_ULONG length_ = 0;
};

/// Input bytes with the pointer that a host passes for them.
struct Input {
    explicit Input(FuzzedBytes& theInput) : bytes(theInput.TakeSized()) {}
    CK_BYTE* Data() { return bytes.empty() ? nullptr : bytes.data(); }
    CK_ULONG Size() const { return static_cast<CK_ULONG>(bytes.size()); }
    Bytes bytes;
};

class Host {
public:
    explicit Host(const test::Session& theSession) : session_(theSession) {
        if (const auto found = theSession.Find({}); found.rv == CKR_OK) objects_ = found.result;
    }

    void Call(FuzzedBytes& theInput) {
        static constexpr void (Host::*kCalls[])(FuzzedBytes&) = {
            &Host::Create,      &Host::SetAttributes,   &Host::GetAttributes, &Host::Copy,
            &Host::GenerateKey, &Host::GenerateKeyPair, &Host::Derive,        &Host::Unwrap,
            &Host::Wrap,        &Host::Operate,         &Host::Find,          &Host::Destroy,
            &Host::UsePins,     &Host::UseRandom,       &Host::AskMechanism};
        (this->*theInput.Pick(kCalls))(theInput);
    }

private:
    CK_OBJECT_HANDLE TakeObject(FuzzedBytes& theInput) {
        const uint8_t selector = theInput.TakeByte();
        if (selector >= kRawSelector || objects_.empty()) return theInput.TakeNumber();
        return objects_[selector % objects_.size()];
    }

    void Keep(CK_RV theResult, CK_OBJECT_HANDLE theObject) {
        if (theResult == CKR_OK) objects_.push_back(theObject);
    }

    void Create(FuzzedBytes& theInput) {
        Attributes attributes = Attributes::TakeInput(theInput);
        CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
        Keep(C_CreateObject(session_, attributes.Data(), attributes.Count(), &object), object);
    }

    void SetAttributes(FuzzedBytes& theInput) {
        const CK_OBJECT_HANDLE object = TakeObject(theInput);
        Attributes attributes = Attributes::TakeInput(theInput);
        C_SetAttributeValue(session_, object, attributes.Data(), attributes.Count());
    }

    void GetAttributes(FuzzedBytes& theInput) {
        const CK_OBJECT_HANDLE object = TakeObject(theInput);
        Attributes attributes = Attributes::TakeOutput(theInput);
        C_GetAttributeValue(session_, object, attributes.Data(), attributes.Count());
    }

    void Copy(FuzzedBytes& theInput) {
        const CK_OBJECT_HANDLE object = TakeObject(theInput);
        Attributes attributes = Attributes::TakeInput(theInput);
        CK_OBJECT_HANDLE copy = CK_INVALID_HANDLE;
        Keep(C_CopyObject(session_, object, attributes.Data(), attributes.Count(), &copy), copy);
    }

    void GenerateKey(FuzzedBytes& theInput) {
        FuzzedMechanism mechanism(theInput);
        Attributes attributes = Attributes::TakeInput(theInput);
        CK_OBJECT_HANDLE key = CK_INVALID_HANDLE;
        Keep(C_GenerateKey(session_, mechanism.Data(), attributes.Data(), attributes.Count(), &key), key);
    }

    void GenerateKeyPair(FuzzedBytes& theInput) {
        FuzzedMechanism mechanism(theInput);
        Attributes publicKey = Attributes::TakeInput(theInput);
        Attributes privateKey = Attributes::TakeInput(theInput);
        test::KeyPair pair{};
        const CK_RV rv = C_GenerateKeyPair(session_, mechanism.Data(), publicKey.Data(), publicKey.Count(),
                                           privateKey.Data(), privateKey.Count(), &pair.publicKey, &pair.privateKey);
        Keep(rv, pair.publicKey);
        Keep(rv, pair.privateKey);
    }

    void Derive(FuzzedBytes& theInput) {
        FuzzedMechanism mechanism(theInput);
        const CK_OBJECT_HANDLE base = TakeObject(theInput);
        Attributes attributes = Attributes::TakeInput(theInput);
        CK_OBJECT_HANDLE key = CK_INVALID_HANDLE;
        Keep(C_DeriveKey(session_, mechanism.Data(), base, attributes.Data(), attributes.Count(), &key), key);
    }

    void Unwrap(FuzzedBytes& theInput) {
        FuzzedMechanism mechanism(theInput);
        const CK_OBJECT_HANDLE unwrappingKey = TakeObject(theInput);
        Input wrapped(theInput);
        Attributes attributes = Attributes::TakeInput(theInput);
        CK_OBJECT_HANDLE key = CK_INVALID_HANDLE;
        Keep(C_UnwrapKey(session_, mechanism.Data(), unwrappingKey, wrapped.Data(), wrapped.Size(), attributes.Data(),
                         attributes.Count(), &key),
             key);
    }

    void Wrap(FuzzedBytes& theInput) {
        FuzzedMechanism mechanism(theInput);
        const CK_OBJECT_HANDLE wrappingKey = TakeObject(theInput);
        const CK_OBJECT_HANDLE key = TakeObject(theInput);
        Output output(theInput);
        C_WrapKey(session_, mechanism.Data(), wrappingKey, key, output.Data(), output.Length());
    }

    void Destroy(FuzzedBytes& theInput) { C_DestroyObject(session_, TakeObject(theInput)); }

    void Find(FuzzedBytes& theInput) {
        Attributes attributes = Attributes::TakeInput(theInput);
        if (C_FindObjectsInit(session_, attributes.Data(), attributes.Count()) != CKR_OK) return;
        std::vector<CK_OBJECT_HANDLE> found(theInput.TakeByte() % 8 + 1);
        CK_ULONG count = 0;
        C_FindObjects(session_, found.data(), static_cast<CK_ULONG>(found.size()), &count);
        C_FindObjectsFinal(session_);
    }

    /// A login as any kind of user, a change of PIN or the setting of the user's, with PINs from the input.
    void UsePins(FuzzedBytes& theInput) {
        Input pin(theInput);
        switch (theInput.TakeByte() % 3) {
            case 0:
                C_Logout(session_);
                C_Login(session_, theInput.TakeByte() % (CKU_CONTEXT_SPECIFIC + 1), pin.Data(), pin.Size());
                break;
            case 1: {
                Input newPin(theInput);
                C_SetPIN(session_, pin.Data(), pin.Size(), newPin.Data(), newPin.Size());
                break;
            }
            default:
                C_InitPIN(session_, pin.Data(), pin.Size());
                break;
        }
    }

    void UseRandom(FuzzedBytes& theInput) {
        Input seed(theInput);
        C_SeedRandom(session_, seed.Data(), seed.Size());
        Output output(theInput);
        C_GenerateRandom(session_, output.Data(), *output.Length());
    }

    void AskMechanism(FuzzedBytes& theInput) {
        CK_MECHANISM_INFO info{};
        C_GetMechanismInfo(0, TakeNumber(theInput, kMechanisms), &info);
    }

    /// One of the *Init calls, then a few calls of any operation, whether they fit the Init or not.
    void Operate(FuzzedBytes& theInput) {
        FuzzedMechanism mechanism(theInput);
        const CK_OBJECT_HANDLE key = TakeObject(theInput);
        static constexpr CK_C_EncryptInit kInits[] = {C_EncryptInit, C_DecryptInit,     C_SignInit,
                                                      C_VerifyInit,  C_SignRecoverInit, C_VerifyRecoverInit};
        if (const uint8_t choice = theInput.TakeByte() % (std::size(kInits) + 1); choice < std::size(kInits)) {
            kInits[choice](session_, mechanism.Data(), key);
        } else {
            C_DigestInit(session_, mechanism.Data());
        }
        const size_t steps = theInput.TakeByte() % (kMostSteps + 1);
        for (size_t i = 0; i < steps; ++i) Step(theInput);
    }

    void Step(FuzzedBytes& theInput) {
        static constexpr CK_C_Encrypt kTransforms[] = {
            C_Encrypt, C_Decrypt, C_Sign, C_Digest, C_SignRecover, C_VerifyRecover, C_EncryptUpdate, C_DecryptUpdate};
        static constexpr CK_C_EncryptFinal kFinals[] = {C_EncryptFinal, C_DecryptFinal, C_SignFinal, C_DigestFinal};
        static constexpr CK_C_SignUpdate kUpdates[] = {C_SignUpdate, C_VerifyUpdate, C_DigestUpdate};
        const uint8_t kind = theInput.TakeByte();
        Input input(theInput);
        Output output(theInput);
        switch (kind % 5) {
            case 0:
                theInput.Pick(kTransforms)(session_, input.Data(), input.Size(), output.Data(), output.Length());
                break;
            case 1:
                theInput.Pick(kFinals)(session_, output.Data(), output.Length());
                break;
            case 2:
                theInput.Pick(kUpdates)(session_, input.Data(), input.Size());
                break;
            case 3: {
                Input signature(theInput);
                C_Verify(session_, input.Data(), input.Size(), signature.Data(), signature.Size());
                break;
            }
            default:
                C_VerifyFinal(session_, input.Data(), input.Size());
                break;
        }
    }

    const test::Session& session_;
    std::vector<CK_OBJECT_HANDLE> objects_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize) {
    fuzz::StartWithPreparedToken();
    FuzzedBytes input({theData, theSize});
    if (fuzz::Initialize() == CKR_OK) {
        if (const auto session = test::Session::Open(); session.rv == CKR_OK && session.result.Login() == CKR_OK) {
            Host host(session.result);
            for (size_t i = 0; i < kMostCalls && !input.IsEmpty(); ++i) host.Call(input);
        }
    }
    fuzz::FinalizeFully();
    return 0;
}
