// What the token computes: key pairs, operations with keys, and random numbers.
#include "orbcrypt/dstu4145_formats.h"
#include "pel2/pel/error_codes.h"
#include "token/storage/storage_guards.h"

namespace orb {
namespace {

// Runs key generation and loading, signatures, encryption, key agreement and random generation as
// commands to the token's device. An operation takes the OperationGuard, makes sure of a device
// session and then sends its command through Call or Send. Results of unknown length go through
// CallForResult, which owns the buffer and its resizing. New keys claim their file ids before the
// command that fills them, and random bytes left over from one call stay in randomPool_ for the
// next.
constexpr size_t kMaxPublicKeySize = 512;
constexpr size_t kUsualSignatureSize = 256;
constexpr size_t kAgreedKeySize = 32;
/// The value field of the agreement command.
constexpr uint32_t kAgreementCounter = 1;
constexpr size_t kRandomBlockSize = 32;
constexpr size_t kMaxSeedSize = 64;

struct KeyKinds {
    StoredKind privateKey;
    StoredKind publicKey;
};

KeyKinds GetKeyKinds(EParamSet theType, const char* theRefusal) {
    switch (theType) {
        case EParamSet::kRsa512:
        case EParamSet::kRsa1024:
        case EParamSet::kRsa1536:
        case EParamSet::kRsa2048:
            return {StoredKind::kRsaPrivateKey, StoredKind::kRsaPublicKey};
        case EParamSet::kDstu163:
        case EParamSet::kDstu191:
        case EParamSet::kDstu257:
        case EParamSet::kDstu431:
            return {StoredKind::kDstuPrivateKey, StoredKind::kDstuPublicKey};
    }
    throw ulpk::Exception(CKR_FUNCTION_NOT_SUPPORTED, theRefusal);
}

}  // namespace

TokenStorage::GeneratedKeyPair TokenStorage::GenerateKeyPair(EParamSet theType, bool thePublicKeyOnToken) {
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    // Resolved before any file id is claimed, so an unsupported type claims nothing.
    const KeyKinds kinds = GetKeyKinds(theType, "TokenStorage::GenerateKeyPair: Unsupported key type");

    GeneratedKeyPair pair{pel::BufferDynamic(kMaxPublicKeySize), AllocKeyPairFileIDs(kinds.privateKey), {}};
    if (thePublicKeyOnToken) pair.publicKeyFiles = AllocObjectFileIDs(kinds.publicKey, EV_PublicObject);
    // Without a public key on the token its two ids stay kNoFile and are skipped. The private
    // key's data file is not in the list, since its id goes to the device command itself.
    for (const FileId file :
         {pair.privateKeyFiles.attributes, pair.publicKeyFiles.data, pair.publicKeyFiles.attributes}) {
        if (file != kNoFile) CreateFileD(file);
    }

    size_t length = 0;
    const auto generate = [&] {
        // The length is the capacity on the way in and the key's size on the way out, so it is set
        // anew for each run: Call may repeat the command on a reopened session.
        length = pair.publicKey.size();
        return device_->GenerateKeyPair(session_, theType, pair.privateKeyFiles.data, pair.publicKey.data(), &length);
    };
    Call(generate, ReopenLostSession());
    pair.publicKey.Resize(length);
    return pair;
}

ObjectFiles TokenStorage::LoadKeyM(EParamSet theType, pel::ByteView theKeyBlock, StoredKind theKind) {
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    RequireConnected();
    // A kind given by the caller wins, and theType then goes to the device unchecked: GetKeyKinds,
    // which refuses types without a case, runs only for kNone.
    const ObjectFiles files =
        AllocKeyPairFileIDs(theKind != StoredKind::kNone ? theKind : GetKeyKinds(theType, "").privateKey);
    CreateFileD(files.attributes);
    CheckUserStatus(Send([&] { return device_->LoadKey(session_, theType, theKeyBlock, files.data); }), "");
    return files;
}

/// For the commands that report a lost device session as the lost login that it means.
void TokenStorage::CheckUserStatus(uint32_t theCode, const char* theRefusal) {
    if (theCode != pel::kErrorNoSuchLogonSession) return CheckStatus(theCode);
    ForgetDevSession();
    throw ulpk::Exception(CKR_USER_NOT_LOGGED_IN, theRefusal);
}

/// Runs a command whose result may turn out longer than expected.
qor::SafeBuffer TokenStorage::CallForResult(size_t theExpectedSize, int theMaxResizes, const SizedCommand& theCommand) {
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    // Never empty: a null output would only ask for the size.
    qor::SafeBuffer result(std::max<size_t>(theExpectedSize, 1));
    size_t length = 0;
    const auto run = [&] {
        length = result.size();
        return theCommand(result.data(), &length);
    };
    const auto enlarge = [&](uint32_t code) {
        // The count goes down only for the two size errors. With theMaxResizes 1 the first one
        // enlarges the buffer and the second is final; with 0 even the first is.
        if ((code != pel::kErrorMoreData && code != pel::kErrorInsufficientBuffer) || theMaxResizes-- == 0)
            return false;
        // The buffer never shrinks: 256 bytes with a reported 512 become 512, but with a reported
        // 0 they stay 256, and the count still ends the retries.
        result.Resize(std::max(length, result.size()));
        return true;
    };
    Call(run, enlarge);
    result.Resize(length);
    return result;
}

qor::SafeBuffer TokenStorage::GenerateSignatureM(FileId theKeyFile, pel::ByteView theData) {
    return CallForResult(kUsualSignatureSize, 1, [&](uint8_t* output, size_t* length) {
        return device_->GenerateSignature(session_, theKeyFile, theData, output, length);
    });
}

bool TokenStorage::VerifySignatureM(pel::ByteView thePublicKey, EParamSet theType, pel::ByteView theData,
                                    pel::ByteView theSignature) {
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    const uint32_t code =
        Send([&] { return device_->VerifySignature(session_, theType, thePublicKey, theSignature, theData); });
    // A bad signature is an answer, not an error, and gives false; other failures go to
    // CheckStatus.
    if (code != pel::kNteBadSignature) CheckStatus(code);
    return code == pel::kSuccess;
}

qor::SafeBuffer TokenStorage::EncryptM(pel::ByteView thePublicKey, EParamSet theType, pel::ByteView theInput) {
    // The input's size is only a first guess: 20 bytes encrypted with a 2048-bit RSA key come out
    // as 256, so a resize is ordinary here.
    return CallForResult(theInput.size(), kMaxRepeats + 1, [&](uint8_t* output, size_t* length) {
        return device_->Encrypt(session_, theType, thePublicKey, theInput, output, length);
    });
}

qor::SafeBuffer TokenStorage::DecryptM(FileId theKeyFile, pel::ByteView theInput) {
    return CallForResult(theInput.size(), kMaxRepeats + 1, [&](uint8_t* output, size_t* length) {
        return device_->Decrypt(session_, theKeyFile, theInput, output, length);
    });
}

qor::SafeBuffer TokenStorage::AgreeDecryptM(FileId theKeyFile, pel::ByteView thePublicKey, pel::ByteView theSbox,
                                            pel::ByteView theSharedInfo, bool theWithCofactor) {
    // The unwrapping changes the key in place, so it works on a copy.
    pel::BufferDynamic point(thePublicKey);
    UnwrapUASgnPublicKey(point);
    return CallForResult(kAgreedKeySize, 0, [&](uint8_t* output, size_t* length) {
        return device_->DeriveKey(session_, theKeyFile, point, theWithCofactor, theSbox, kAgreementCounter,
                                  theSharedInfo, output, length);
    });
}

qor::SafeBuffer TokenStorage::DrawRandomBlockD(pel::ByteView theSeed, const char* theRefusal) {
    ulpk::Require(IsDeviceLogged(), CKR_USER_NOT_LOGGED_IN, theRefusal);
    qor::SafeBuffer block(kRandomBlockSize);
    CheckUserStatus(Send([&] { return device_->UserRandom(session_, block, theSeed); }), theRefusal);
    return block;
}

/// The pool serves only the login under which it was drawn, and a call that fails hands out nothing.
void TokenStorage::GenerateUserRandomM(pel::MutableByteView theOutput) {
    constexpr const char* kRefusal = "Cannot generate user random if not logged";
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    RequireConnected();
    // Asked here too, because a request that the pool can fill never reaches the check in
    // DrawRandomBlockD. If the login proves to have ended, SetDeviceLogged frees the pool.
    ulpk::Require(IsDeviceLogged(), CKR_USER_NOT_LOGGED_IN, kRefusal);
    qor::SafeBuffer drawn(theOutput.size());
    // With 10 bytes in the pool and 50 wanted, the rounds take 10, then 32 of a new block, then 8
    // of another, and 24 stay for the next call.
    for (pel::MutableByteView rest(drawn); !rest.empty();) {
        if (randomPool_.empty()) randomPool_ = DrawRandomBlockD({}, kRefusal);
        const size_t count = std::min(rest.size(), randomPool_.size());
        std::copy_n(randomPool_.begin(), count, rest.begin());
        randomPool_ = qor::SafeBuffer(pel::ByteView(randomPool_).subspan(count));
        rest = rest.subspan(count);
    }
    std::ranges::copy(drawn, theOutput.begin());
}

void TokenStorage::SeedUserRandomM(pel::ByteView theSeed) {
    const OperationGuard guard(*this);
    EnsureDevSessionD();
    RequireConnected();
    // The seed is cut to 64 bytes, and min keeps first() within a shorter one. The block that
    // comes back is dropped, not pooled.
    DrawRandomBlockD(theSeed.first(std::min(theSeed.size(), kMaxSeedSize)), "Cannot seed user random if not logged");
}

}  // namespace orb
