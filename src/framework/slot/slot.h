// A slot: its token object, its sessions, and the handles of its objects.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "framework/handle_table.h"
#include "framework/slot/slot_frame.h"
#include "framework/slot/token.h"

namespace ulpk {

/// Which objects a search can find, so that a slot reads no more from its token than it must.
struct FindCriteria {
    enum class Scope { kPublicOnly = 1, kPrivateOnly = 2, kBoth = 3 };

    bool wantsTokenObjects = true;
    Scope privacy = Scope::kPublicOnly;
    std::optional<CK_OBJECT_CLASS> objectClass;
};

class Slot : public SlotFrame, public std::enable_shared_from_this<Slot> {
public:
    /// Answers whether the walk goes on.
    using ObjectPredicate = std::function<bool(const ObjectPtr&)>;

    using SlotFrame::SlotFrame;

    /// The token after CheckToken, whose failure is thrown.
    virtual TokenPtr GetToken() = 0;
    /// The token object as it is, without a look at the device; may be null.
    TokenPtr GetTokenPtr() const;
    virtual void DetachToken() = 0;
    /// CheckToken for a session that was opened on this token object; a failure is thrown.
    void CheckSessionToken(const Token& theToken);
    /// At the end of a session call: a token that the call found gone takes the slot's sessions with it, so that the
    /// next call on one answers CKR_SESSION_HANDLE_INVALID. A busy token is left to the call that keeps it busy.
    void NoticeLostToken(const Token& theToken) noexcept;

    bool HasEvent() const override { return hasEvent_; }
    void SetEvent() override;
    void ClearEvent() override { hasEvent_ = false; }

    virtual CK_SESSION_HANDLE OpenSession(bool theReadWrite, CK_VOID_PTR theApplication, CK_NOTIFY theNotify);
    virtual std::shared_ptr<SessionFrame> NewSessionObject() { return NewSession(); }
    void CloseSession(SessionFrame& theSession);
    virtual void CloseAllSessions();
    /// Visits the open sessions of this slot.
    void ForEachSession(const std::function<void(SessionFrame&)>& theVisitor) const;

    CK_OBJECT_HANDLE AddObject(const ObjectPtr& theObject);
    ObjectPtr FindObject(CK_OBJECT_HANDLE theHandle) const { return objects_.Find(theHandle); }
    /// Takes the handle away, and leaves the token alone.
    void RemoveObject(CK_OBJECT_HANDLE theHandle);
    void RemoveAllObjects();
    /// Changes whenever all objects are taken away, which a search must not take for an empty token.
    uint32_t GetRemovalCount() const { return removals_; }
    /// With criteria, the walk is a search, and the slot may first bring its objects up to date.
    virtual void ForEachObject(const ObjectPredicate& thePredicate, const FindCriteria* theCriteria);
    virtual void OnObjectAdded(const ObjectPtr& theObject) = 0;
    virtual void OnObjectRemoved(TokObject& theObject) = 0;

    /// Destroys the object now, or, while an operation uses it, at a later RetryDeferredDestructions.
    void DestroyObject(CK_OBJECT_HANDLE theHandle, bool theCommit);
    void DeferObjectDestruction(CK_OBJECT_HANDLE theHandle);
    void RetryDeferredDestructions();

protected:
    void SetTokenPtr(TokenPtr theToken);
    /// A token has been found anew, which closes the slot's sessions.
    void CountInsertion() { ++insertionCount_; }

    virtual void DestroyUnusedObject(TokObject& theObject, bool theCommit);
    virtual void DestroyDeferredObject(TokObject& theObject) { DestroyUnusedObject(theObject, true); }

public:
    /// One counter for the whole process.
    static HandleCounter& ObjectHandles();

private:
    std::vector<CK_OBJECT_HANDLE> TakeDeferred();

    std::unique_ptr<qor::MutexIntf> tokenPointerMutex_ = qor::NewMutex();
    TokenPtr token_;
    std::atomic<uint32_t> insertionCount_ = 0;
    std::atomic<bool> hasEvent_ = false;

    /// Numbered from one counter for the whole process, so that a handle names one object, whichever the slot.
    HandleTable<TokObject> objects_{ObjectHandles()};
    std::atomic<uint32_t> removals_ = 0;

    std::unique_ptr<qor::MutexIntf> deferredMutex_ = qor::NewMutex();
    std::vector<CK_OBJECT_HANDLE> deferred_;
    std::atomic<bool> hasDeferred_ = false;
};

using SlotPtr = std::shared_ptr<Slot>;

/// Declared before the locks of a call that works on a token, so that Slot::NoticeLostToken runs once they are
/// released. A call whose token goes while it runs answers CKR_DEVICE_REMOVED, whatever its body made of the loss: it
/// is the call that learns of the removal, and the next call on one of the token's sessions answers
/// CKR_SESSION_HANDLE_INVALID.
class LossCheck {
public:
    /// A call that changes the token keeps its CKR_OK, from whichever of its checks: the change is on the token, and
    /// the host must not make it again.
    enum class Success { kLost, kStands };

    LossCheck(SlotPtr theSlot, TokenPtr theToken, Success theSuccess = Success::kLost);
    /// For a call on the slot's token, which must be there.
    explicit LossCheck(const SlotPtr& theSlot, Success theSuccess = Success::kLost)
        : LossCheck(theSlot, theSlot->GetToken(), theSuccess) {}
    LossCheck(const LossCheck&) = delete;
    LossCheck& operator=(const LossCheck&) = delete;
    ~LossCheck();

    Token& GetToken() const { return *token_; }

    /// The answer of a call of this thread that may have lost its token, and clears the mark. For the boundary.
    static CK_RV TakeAnswer(CK_RV theAnswer) noexcept;

private:
    SlotPtr slot_;
    TokenPtr token_;
    Success success_;
    // A session that was closed before the call began lost nothing in it.
    bool wasHeld_;
};

}  // namespace ulpk
