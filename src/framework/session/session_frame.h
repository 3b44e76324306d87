// A session: its state, and the bodies of all calls that work on it.
#pragma once

#include <set>
#include <thread>
#include <vector>

#include "framework/session/mechanism_cache.h"
#include "framework/session/operations.h"
#include "framework/slot/slot.h"

namespace ulpk {

/// The host must use a session from one thread at a time; a call from a second thread while one runs is refused, so
/// the calls take no lock. Close and ResetOperations may come from any thread: while a call is running they take
/// effect when it ends. See SessionThreadGuard.
class SessionFrame {
public:
    class SessionThreadGuard;
    class SessionThreadGuardHelper;
    using FindCriteria = ulpk::FindCriteria;

    struct KeyPairHandles {
        CK_OBJECT_HANDLE publicKey;
        CK_OBJECT_HANDLE privateKey;
    };

    SessionFrame(const SessionFrame&) = delete;
    SessionFrame& operator=(const SessionFrame&) = delete;
    virtual ~SessionFrame();

    // State: session_frame.cpp
    /// Null once the token has been removed.
    virtual TokenPtr GetToken() const = 0;
    SlotPtr GetSlot() const { return slot_.lock(); }
    CK_SLOT_ID GetSlotId() const { return RequireSlot()->GetId(); }
    CK_SESSION_HANDLE GetHandle() const { return handle_; }
    void SetHandle(CK_SESSION_HANDLE theHandle) { handle_ = theHandle; }
    bool IsReadOnly() const { return isReadOnly_; }
    void SetReadOnly(bool theValue) { isReadOnly_ = theValue; }
    void SetApplication(CK_VOID_PTR theApplication) { application_ = theApplication; }
    void SetNotify(CK_NOTIFY theNotify) { notify_ = theNotify; }
    bool IsClosed() const { return isClosed_; }
    /// The user is logged in. The security officer does not count.
    bool IsLoggedIn() const;
    CK_STATE GetState() const;
    void GetSessionInfo(CK_SESSION_INFO& theInfo) const;
    /// Ends the search and the operations, and destroys the session's objects.
    void Close();
    /// Ends the search and the operations.
    void ResetOperations();
    bool NeedsContextLogin() const { return work_.operations.contextLogin == ContextLogin::kNeeded; }
    void SetContextLoginDone() { work_.operations.contextLogin = ContextLogin::kDone; }
    void GetOperationState(Output theState);
    void SetOperationState(pel::ByteView theState, CK_OBJECT_HANDLE theEncryptionKey,
                           CK_OBJECT_HANDLE theAuthenticationKey);
    void SeedRandom(pel::ByteView theSeed) const;
    void GenerateRandom(pel::MutableByteView theOutput) const;

    // Making objects: session_creation.cpp
    /// Answers whether the template asks for a token object.
    bool CheckCreateTemplate(const AttributeTemplate& theTemplate) const;
    StorageObjectPtr NewObject(AttributeTemplate& theTemplate, bool theCreate);
    StorageObjectPtr NewObjectOfClass(const TokStorageObject& theSource, AttributeTemplate& theTemplate);
    CK_OBJECT_HANDLE CreateObject(AttributeTemplate& theTemplate);
    CK_OBJECT_HANDLE CopyObject(CK_OBJECT_HANDLE theHandle, AttributeTemplate& theTemplate);
    /// The objects of the call in progress, which are destroyed if it fails. See ObjectCreationGuard.
    void AddNewObject(const ObjectPtr& theObject);
    void CommitNewObjects();
    void RollbackNewObjects() noexcept;
    void AddSessionObject(CK_OBJECT_HANDLE theHandle) { sessionObjects_.insert(theHandle); }
    void ForgetSessionObject(CK_OBJECT_HANDLE theHandle) { sessionObjects_.erase(theHandle); }

    // Existing objects: session_objects.cpp
    void CheckObjectAccess(const TokStorageObject& theObject) const;
    /// Checks that the object may be destroyed, then waits for the operations that use it to end, while another
    /// thread can end them: those of other sessions, if the host may call from several threads.
    void AwaitDestruction(CK_OBJECT_HANDLE theHandle, bool theHostHasThreads) const;
    void DestroyObject(CK_OBJECT_HANDLE theHandle);
    CK_RV GetAttributeValue(CK_OBJECT_HANDLE theHandle, AttributeTemplate& theTemplate) const;
    CK_RV SetAttributeValue(CK_OBJECT_HANDLE theHandle, AttributeTemplate& theTemplate);
    CK_ULONG GetObjectSize(CK_OBJECT_HANDLE theHandle) const;

    // Searching: session_find.cpp
    bool IsFindActive() const { return work_.find.isActive; }
    void FindObjectsInit(const AttributeTemplate& theTemplate);
    CK_ULONG FindObjects(std::span<CK_OBJECT_HANDLE> theHandles);
    void ClearFind() { work_.find = {}; }

    // Starting operations: session_operation_init.cpp
    void EncryptInit(const MechanismArg& theMechanism, const KeyPtr& theKey);
    void DecryptInit(const MechanismArg& theMechanism, const KeyPtr& theKey);
    void SignInit(const MechanismArg& theMechanism, const KeyPtr& theKey);
    void VerifyInit(const MechanismArg& theMechanism, const KeyPtr& theKey);
    void SignRecoverInit(const MechanismArg& theMechanism, const KeyPtr& theKey);
    void VerifyRecoverInit(const MechanismArg& theMechanism, const KeyPtr& theKey);
    void DigestInit(const MechanismArg& theMechanism);

    // Their data calls: session_operation_data.cpp
    void Encrypt(pel::ByteView theInput, Output theOutput);
    void EncryptUpdate(pel::ByteView theInput, Output theOutput);
    void EncryptFinal(Output theOutput);
    void Decrypt(pel::ByteView theInput, Output theOutput);
    void DecryptUpdate(pel::ByteView theInput, Output theOutput);
    void DecryptFinal(Output theOutput);
    void Sign(pel::ByteView theInput, Output theOutput);
    void SignUpdate(pel::ByteView theInput);
    void SignFinal(Output theOutput);
    bool Verify(pel::ByteView theInput, pel::ByteView theSignature);
    void VerifyUpdate(pel::ByteView theInput);
    bool VerifyFinal(pel::ByteView theSignature);
    void SignRecover(pel::ByteView theInput, Output theOutput);
    void VerifyRecover(pel::ByteView theSignature, Output theOutput);
    void Digest(pel::ByteView theInput, Output theOutput);
    void DigestUpdate(pel::ByteView theInput);
    void DigestFinal(Output theOutput);
    void DigestEncryptUpdate(pel::ByteView theInput, Output theOutput);
    void DecryptDigestUpdate(pel::ByteView theInput, Output theOutput);
    void SignEncryptUpdate(pel::ByteView theInput, Output theOutput);
    void DecryptVerifyUpdate(pel::ByteView theInput, Output theOutput);

    // Making and moving keys: session_keys.cpp and session_wrapping.cpp
    CK_OBJECT_HANDLE GenerateKey(const MechanismArg& theMechanism, AttributeTemplate& theTemplate);
    KeyPairHandles GenerateKeyPair(const MechanismArg& theMechanism, AttributeTemplate& thePublicTemplate,
                                   AttributeTemplate& thePrivateTemplate);
    CK_OBJECT_HANDLE DeriveKey(const MechanismArg& theMechanism, const KeyPtr& theBaseKey,
                               AttributeTemplate& theTemplate);
    /// The wrapping and the unwrapping key may be null.
    void WrapKey(const MechanismArg& theMechanism, const KeyPtr& theWrappingKey, const KeyPtr& theKey,
                 Output theOutput);
    CK_OBJECT_HANDLE UnwrapKey(const MechanismArg& theMechanism, const KeyPtr& theUnwrappingKey,
                               pel::ByteView theWrapped, AttributeTemplate& theTemplate);

protected:
    explicit SessionFrame(const Token& theToken);

private:
    struct Find {
        bool isActive = false;
        std::vector<CK_OBJECT_HANDLE> results = {};
        size_t cursor = 0;
    };

    /// One walk over the slot's objects in search of matches: the slot reads the criteria to choose what to load
    /// first, and the filter, as the walk's predicate, keeps the handles of the objects that match.
    struct FindFilter {
        const FindCriteria* criteria;
        const AttributeTemplate* searchTemplate;
        std::vector<CK_OBJECT_HANDLE>* results;

        /// The walk goes on after every object.
        bool operator()(const ObjectPtr& theObject) const;
    };

    /// Everything that a logout ends.
    struct Work {
        explicit Work(bool theAllowsTwoOperations) : operations(theAllowsTwoOperations) {}

        MechanismCache mechanisms;
        Operations operations;
        Find find;
    };

    /// The texts with which one call refuses a new key.
    struct Refusals {
        const char* readOnly;
        const char* notLoggedIn;
    };

    TokenPtr RequireToken() const;
    SlotPtr RequireSlot() const;
    void SettleReset(uint32_t theOwnCalls);

    void CheckTemplate(const AttributeTemplate& theTemplate) const;
    void RequireReadWrite(bool theNeeded, const char* theText = "") const;
    void RequireLogin(bool theNeeded, const char* theText = "") const;
    StorageObjectPtr FindStorageObject(CK_OBJECT_HANDLE theHandle) const;
    StorageObjectPtr FindDestroyableObject(CK_OBJECT_HANDLE theHandle) const;
    /// The tail of every call that makes one object from theTemplate.
    CK_OBJECT_HANDLE RegisterObject(const StorageObjectPtr& theObject, const AttributeTemplate& theTemplate,
                                    Origin theOrigin, Refusals theRefusals = {"", ""});
    void KeepObject(TokObject& theObject);

    FindCriteria MakeFindCriteria(const AttributeTemplate& theTemplate) const;
    std::vector<CK_OBJECT_HANDLE> CollectFoundObjects(const FindCriteria& theCriteria,
                                                      const AttributeTemplate& theTemplate) const;

    MechanismPtr GetMechanism(CK_MECHANISM_TYPE theType);
    MechanismPtr CloneMechanism(CK_MECHANISM_TYPE theType) const;
    static void CheckKeyAllowsMechanism(const TokKey& theKey, CK_MECHANISM_TYPE theType, CK_RV theRefusal);
    template <class... Uses>
    void InitOperation(OperationKind theKind, const MechanismArg& theMechanism, const KeyPtr& theKey, Uses... theUses);

    bool WrapByEncryption(TokMechanism& theCipher, const MechanismArg& theMechanism, const KeyPtr& theWrappingKey,
                          const TokProtectedKey& theKey, Output theOutput);
    qor::SafeBuffer UnwrapByDecryption(TokMechanism& theCipher, const MechanismArg& theMechanism,
                                       const KeyPtr& theUnwrappingKey, pel::ByteView theWrapped);

    std::weak_ptr<Slot> slot_;
    std::atomic<CK_SESSION_HANDLE> handle_ = CK_INVALID_HANDLE;
    std::atomic<bool> isReadOnly_ = false;
    std::atomic<bool> isClosed_ = false;
    // Kept for the host's sake; the module sends no notifications.
    CK_VOID_PTR application_ = nullptr;
    CK_NOTIFY notify_ = nullptr;

    const bool allowsTwoOperations_;
    Work work_{allowsTwoOperations_};
    std::set<CK_OBJECT_HANDLE> sessionObjects_;
    std::vector<ObjectPtr> newObjects_;

    std::unique_ptr<qor::MutexIntf> resetMutex_ = qor::NewMutex();
    std::atomic<std::thread::id> caller_;
    std::atomic<uint32_t> runningCalls_ = 0;
    std::atomic<bool> isResetPending_ = false;
};

using SessionPtr = std::shared_ptr<SessionFrame>;

}  // namespace ulpk
