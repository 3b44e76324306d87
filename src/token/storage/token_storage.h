// The one way into a token. It serialises the calls to the device, keeps a device session open, answers card resets
// and lost sessions, turns device codes into PKCS#11 values, and caches what is costly to ask.
#pragma once

#include <functional>
#include <memory>

#include "device/ulmira_token.h"
#include "token/storage/file_format.h"
#include "token/storage/freshness.h"
#include "token/storage/index_cache.h"
#include "token/storage/reader_location.h"
#include "token/storage/stale_sessions.h"

namespace orb {

/// A name that ends in M takes the storage's lock itself; one that ends in D expects its caller to hold it. What
/// changes objects or PINs runs inside a TransactionGuard. Failures are thrown as ulpk::Exception.
class TokenStorage {
public:
    class OperationGuard;
    class TransactionCounter;
    class TransactionGuard;

    /// What the storage needs of its token. The two notices come after the storage's lock is released.
    class Owner {
    public:
        /// A token has been connected, maybe another one: nothing that was known of the last holds any more.
        virtual void OnConnected() = 0;
        virtual void OnTokenLost() = 0;
        virtual void GetEntropy(pel::MutableByteView theOutput) = 0;

    protected:
        ~Owner() = default;
    };

    struct RevisionStep {
        uint32_t before;
        uint32_t after;
    };

    struct GeneratedKeyPair {
        pel::BufferDynamic publicKey;
        ObjectFiles privateKeyFiles;
        ObjectFiles publicKeyFiles;  ///< Empty for a session object.
    };

    TokenStorage(Owner& theOwner, ReaderLocation theReader, qor::MutexIntf& theFactoryMutex);
    TokenStorage(const TokenStorage&) = delete;
    TokenStorage& operator=(const TokenStorage&) = delete;
    ~TokenStorage();

    // These need no lock.
    bool IsBusy() const { return isBusy_; }
    bool IsConnected() const { return isConnected_; }
    /// CKR_DEVICE_REMOVED once a probe, perhaps on another thread, has found the token gone.
    void RequireConnected() const;
    bool IsRecognized() const { return isRecognized_; }
    bool IsSecondFamily() const { return isSecondFamily_; }
    /// A file with a damaged header has been seen since the token was connected or initialised.
    bool IsDamaged() const { return isDamaged_; }
    /// Odd while a TransactionGuard is open, and one more at each end of one. Whoever reads the values of an object
    /// without the storage's lock, and finds the count even and the same before and after, read them between two
    /// changes.
    uint64_t GetChangeCount() const { return changeCount_; }
    /// The token can be taken as present without asking it.
    bool IsKnownPresent() const;

    // Connection and presence: token_storage_connection.cpp
    void InitDevice();
    /// Works on the application's own card connection from now on.
    void SetSmartcardCtxM(platform::CardHandle theCard);
    /// Connects if need be; CKR_DEVICE_REMOVED when the connected token has gone or is another one.
    void VerifyTokenPresent();
    bool IsTokenPresentM();
    std::optional<std::string> GetReaderAttributeM(uint32_t theId);

    // Device sessions: token_storage.cpp
    void ClearDevSessionM();
    /// Forgets the device session and all that depends on it, the security officer's login too.
    void ResetState();

    // Information: token_storage_info.cpp
    TokenInfoRecord ReadTokenInternalInfoM();
    /// The record as last read, or read again when it is old.
    TokenInfoRecord GetTokenInfoM();
    std::string GetTokenLabelM();
    bool IsRSA512Supported();
    bool IsDSTU_431Supported();
    bool IsDHSupportedM();

    // Logins and PINs: token_storage_pins.cpp
    bool IsDeviceLogged();
    void ReadDeviceLoggedM();
    void LoginUserM(pel::ByteView thePin);
    void LoginSoM(pel::ByteView thePin);
    /// Logs the user out, if logged in, and wipes the SO PIN.
    void LogoutM();
    void VerifyUserPassword(pel::ByteView thePin);
    void ChangePin(bool theOfSecurityOfficer, pel::ByteView theOldPin, pel::ByteView theNewPin);
    void InitializeSO(pel::ByteView thePin, pel::ByteView theLabel);
    /// Sets the user's PIN with the security officer's; the token erases the private objects as it does.
    void InitPin(pel::ByteView thePin);
    /// After InitPin: raises the revision, which only the user may write, so that other processes hear of the erasure.
    void AnnounceUserPinSet(pel::ByteView thePin);

    // Files and the revision: token_storage_files.cpp
    size_t GetFileSizeM(FileId theFile);
    qor::SafeBuffer ReadDataFileM(FileId theFile);
    void WriteDataFileM(FileId theFile, pel::ByteView theValue);
    storage::AttributeRecords ReadObjectAttributes(FileId theFile);
    void WriteObjectAttributes(FileId theFile, const storage::AttributeRecords& theRecords);
    /// The revision moves whenever any process changes the token's objects.
    uint32_t ReadRevisionD();
    uint32_t GetRevisionD();
    bool IsTokenDataChangedM();

    // Index files: token_storage_index.cpp
    std::vector<storage::IndexFileRecord> ListObjectsM(EVisibility theVisibility,
                                                       StoredKind theKind = StoredKind::kNone);
    FileId GetFreeFileID(EVisibility theVisibility);
    ObjectFiles GetFreeFileAttrID(EVisibility theVisibility);

    // The life of an object's files: token_storage_objects.cpp
    ObjectFiles AllocObjectFileIDs(StoredKind theKind, EVisibility theVisibility);
    ObjectFiles AllocKeyPairFileIDs(StoredKind theKind);
    /// Writes the attributes, and the value if there is one. If the token refuses, the old contents are put back.
    /// Answers the object's files, which include an attribute file from now on.
    ObjectFiles WriteObjectM(ObjectFiles theFiles, std::optional<pel::ByteView> theValue,
                             const storage::AttributeRecords& theRecords);
    bool DeleteStorageObject(ObjectFiles theFiles, bool theUpdateRevision, bool theIsUndone);
    /// Writes the queued index records and, if anything has changed, raises the revision.
    std::optional<RevisionStep> FlushIndexCache();

    // Keys and random numbers: token_storage_keys.cpp
    GeneratedKeyPair GenerateKeyPair(EParamSet theType, bool thePublicKeyOnToken);
    /// Without a kind, it is the private key of theType.
    ObjectFiles LoadKeyM(EParamSet theType, pel::ByteView theKeyBlock, StoredKind theKind = StoredKind::kNone);
    qor::SafeBuffer GenerateSignatureM(FileId theKeyFile, pel::ByteView theData);
    bool VerifySignatureM(pel::ByteView thePublicKey, EParamSet theType, pel::ByteView theData,
                          pel::ByteView theSignature);
    qor::SafeBuffer EncryptM(pel::ByteView thePublicKey, EParamSet theType, pel::ByteView theInput);
    qor::SafeBuffer DecryptM(FileId theKeyFile, pel::ByteView theInput);
    /// The public key comes as a DER OCTET STRING.
    qor::SafeBuffer AgreeDecryptM(FileId theKeyFile, pel::ByteView thePublicKey, pel::ByteView theSbox,
                                  pel::ByteView theSharedInfo, bool theWithCofactor);
    void GenerateUserRandomM(pel::MutableByteView theOutput);
    void SeedUserRandomM(pel::ByteView theSeed);

private:
    class TemporarySession;

    using Command = std::function<uint32_t()>;
    /// Looks at a failure, and answers true if it has made it worth sending the command again.
    using Remedy = std::function<bool(uint32_t)>;
    using SizedCommand = std::function<uint32_t(uint8_t*, size_t*)>;

    static constexpr int kMaxRepeats = 8;

    /// The device-call loop. Returns the code that neither a reconnect nor the remedy could answer.
    uint32_t Send(const Command& theCommand, const Remedy& theRemedy = {});
    /// For a command that must not run twice: a reset reported after it may have come after the token ran it, so
    /// the command is not repeated, and its caller judges it by what the token holds.
    uint32_t SendOnce(const Command& theCommand);
    /// Send, with every failure thrown.
    void Call(const Command& theCommand, const Remedy& theRemedy = {}) { CheckStatus(Send(theCommand, theRemedy)); }
    /// CheckStatus, but a command whose answer was lost counts as done when theIsDone finds its effect on the token.
    void CheckStatusUnlessDone(uint32_t theCode, const std::function<bool()>& theIsDone);
    /// The command may have reached the token, or not: the smart-card service failed, not the token.
    static bool IsAnswerLost(uint32_t theCode);
    void CheckStatus(uint32_t theCode);
    Remedy ReopenLostSession();
    void ClearCacheTimes();

    /// A token that was connected and recognised. Another thread's probe may have found it gone.
    void RequireRecognized() const;
    void EnsureDevSessionD();
    void OpenDevSessionD();
    void ClearDevSessionD(bool thePark);
    void CloseDevSessionD();
    void ForgetDevSession();
    /// The token has lost the device session; the security officer stays logged in.
    void LoseDevSession();
    void RegisterStaleSession() { staleSessions_.Register(serial_, session_); }
    void CloseStaleSessions();
    uint32_t CloseSessionByCtxD(const DeviceSession& theSession);

    void ProbeAndTellOwner(const std::function<void()>& theProbe);
    void ForgetToken();
    void ConnectD();
    bool IsOwnReader();
    std::optional<std::string> GetReaderAttributeD(uint32_t theId);
    bool IsTokenPresentD();
    /// What a look at the connected token finds.
    enum class Sighting { kConfirmed, kUnconfirmed, kGone };
    Sighting SightD();
    std::optional<SerialNumber> TryReadSerialD();
    SerialNumber ReadSerialD();

    uint32_t ReadTokenInfoTagD(InfoTag theTag, pel::MutableByteView theOutput, size_t& theLength);
    uint32_t ReadInfoWordD(InfoTag theTag);
    void ReadInfoRecordD();
    CK_VERSION GetHardwareVersionM();

    void SetDeviceLogged(bool theValue);
    void LoginUserD(pel::ByteView thePin);
    void LogoutD();
    /// The token takes this PIN now; asking may cost one of its tries.
    bool IsSoPinD(pel::ByteView thePin);
    bool IsUserPinD(pel::ByteView thePin);
    /// Whether the token takes theNewPin. If not, theOldPin is presented too, which is right then, so that the refused
    /// try does not stay on the token's count.
    bool IsPinChangedD(const std::function<bool(pel::ByteView)>& theIsPin, pel::ByteView theOldPin,
                       pel::ByteView theNewPin);
    qor::SafeBuffer MakeRandomValueD();

    bool IsFileExistsD(FileId theFile);
    size_t GetFileSizeD(FileId theFile);
    void CreateFileD(FileId theFile, size_t theSize = 0);
    void DeleteFileD(FileId theFile);
    qor::SafeBuffer ReadFileD(FileId theFile);
    void WriteFileD(FileId theFile, size_t theOffset, pel::ByteView theBytes);
    bool HoldsD(FileId theFile, size_t theOffset, pel::ByteView theBytes);
    void WriteEmptyFileHeaderD(FileId theFile);
    /// The content behind the header; none for a missing or empty file.
    std::optional<qor::SafeBuffer> ReadContentD(FileId theFile, const char* theKindOfFile, const char* theOperation);
    storage::AttributeRecords ReadAttributeFileD(FileId theFile);
    void WriteAttributeFileD(FileId theFile, const storage::AttributeRecords& theRecords);
    void WriteRevisionD(uint32_t theRevision);
    RevisionStep IncrementRevisionD();

    std::vector<storage::IndexFileRecord> GetObjectsListInt(FileId theIndex, StoredKind theKind,
                                                            const char* theOperation);
    std::vector<storage::IndexFileRecord> OpenIndexForChange(FileId theIndex, const char* theOperation);
    std::vector<FileId> FindFreeFiles(const FileArea& theArea, size_t theCount, const char* theOperation);
    void AddToIndexFile(const IndexCache::IndexRecord& theRecord);
    void AddToIndexFileByID(FileId theIndex, const storage::IndexFileRecord& theRecord);
    bool DeleteFromIndexFile(FileId theIndex, FileId theDataFile);
    void SetIndexedAttributeFileD(ObjectFiles theFiles);

    ObjectFiles ClaimFiles(const IndexCache::IndexRecord& theRecord);
    ObjectFiles ClaimAttributeFileD(ObjectFiles theFiles);
    void RestoreFilesD(ObjectFiles theFiles, const std::optional<qor::SafeBuffer>& theData,
                       pel::ByteView theAttributes);
    void DiscardUncommittedD();

    qor::SafeBuffer CallForResult(size_t theExpectedSize, int theMaxResizes, const SizedCommand& theCommand);
    void CheckUserStatus(uint32_t theCode, const char* theRefusal);
    qor::SafeBuffer DrawRandomBlockD(pel::ByteView theSeed, const char* theRefusal);

    Owner& owner_;
    const ReaderLocation reader_;
    std::optional<platform::CardHandle> applicationCard_;
    StaleSessions staleSessions_;
    std::unique_ptr<qor::MutexIntf> mutex_ = qor::NewMutex();
    std::unique_ptr<UlmiraToken> device_;

    std::atomic<bool> isBusy_ = false;
    std::atomic<bool> isConnected_ = false;
    std::atomic<bool> isRecognized_ = false;
    std::atomic<bool> isSecondFamily_ = false;
    std::atomic<bool> isDamaged_ = false;
    bool isConnectionNew_ = false;
    uint32_t transactionDepth_ = 0;
    uint32_t changeDepth_ = 0;
    std::atomic<uint64_t> changeCount_ = 0;

    DeviceSession session_{};
    bool isSessionOpen_ = false;
    std::atomic<bool> isDeviceLogged_ = false;
    /// Kept while the security officer is logged in, because setting the user's PIN needs it again.
    qor::SafeBuffer soPin_;
    /// What is left of the last block of random bytes, drawn under the user's login and wiped when it ends.
    qor::SafeBuffer randomPool_;

    SerialNumber serial_ = kNoSerialNumber;
    TokenInfoRecord info_;
    std::string label_;
    uint32_t hardwareVersion_ = 0;
    uint32_t revision_ = 0;
    IndexCache indexCache_;

    Freshness presenceTime_{std::chrono::seconds(5)};
    Freshness deviceLoggedTime_{std::chrono::seconds(5)};
    Freshness revisionTime_{std::chrono::seconds(5)};
    Freshness infoTime_{std::chrono::seconds(60)};
};

}  // namespace orb
