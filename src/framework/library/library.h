// The one Library object of the process. It has an operation for each C_* function, which checks the arguments and
// hands the work to a slot, a token or a session.
#pragma once

#include "framework/library/library_frame.h"
#include "framework/session/session_guards.h"
#include "framework/session/user.h"
#include "platform/fork.h"

namespace ulpk {

/// An operation reports a failure by its result or by throwing; the entry layer makes the two the same.
class Library : public LibraryFrame {
public:
    using Creator = std::unique_ptr<Library> (*)();

    /// The process's Library, built by the registered creator on first use.
    static Library& Instance();
    // Keeps one plain function pointer, so a later registration replaces an earlier one. Until
    // there is one, Instance throws CKR_GENERAL_ERROR.
    static void RegisterCreator(Creator theCreator);
    /// Destroys the Library, unless it is initialised.
    static void ReleaseIfFinalized();

    /// Held by every call but C_Initialize and C_Finalize while it runs. A call that comes while the Library is made or
    /// unmade answers CKR_CRYPTOKI_NOT_INITIALIZED: the library is not initialised at that moment.
    class Use {
    public:
        // Counts the call first and looks for an Alone second. In the other order, an Alone could
        // begin between the two steps, see no call under way and unmake the Library beneath this
        // one. When it finds an Alone it takes its count back before throwing, because no
        // destructor runs for an object whose constructor threw.
        Use();
        // A copy would be counted once and taken away twice. The count would end at -1, which is
        // not 0, and the next Alone would wait for ever.
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        // Must run on the thread that made the object, since it also lowers that thread's own
        // count of calls. For a callback that calls the module again, that count goes from 1 to 2
        // and back to 1, so the thread still counts as inside.
        ~Use();

        /// Whether this thread is inside a call, as a host's mutex callback is.
        static bool IsThisThreadInside();

    private:
        // Kept so that the destructor lowers the very counter that the constructor raised.
        const size_t stripe_;
    };

    /// Held by the first C_Initialize and the last C_Finalize, which make and unmake the Library alone: it waits for
    /// the calls under way, and turns new ones away until it ends. Both run under the turns of the entry layer.
    class Alone {
    public:
        // Raises the flag first and then waits until every stripe is 0. A thread that is itself
        // inside a Use would wait for its own call, so the entry layer refuses C_Initialize and
        // C_Finalize from a callback. When isNeeded is false it does nothing: after three
        // C_Initialize calls, the C_Finalize calls that find counts of 3 and 2 pass false, and the
        // one that finds 1 passes true.
        explicit Alone(bool isNeeded);
        // A copy's end would lower the flag and let calls in while the first object still relies
        // on it.
        Alone(const Alone&) = delete;
        Alone& operator=(const Alone&) = delete;
        // Lets new calls in again. In C_Finalize this happens only after ReleaseIfFinalized has
        // run, so no call can take hold of a Library that is about to be deleted.
        ~Alone();

    private:
        // Remembers the choice made at the start: C_Initialize and C_Finalize change the very
        // state from which it was worked out.
        const bool isNeeded_;
    };

    // Throws CKR_CRYPTOKI_NOT_INITIALIZED while no User is set. The reference holds only until
    // SetUser replaces the User, so it must not be kept beyond the call.
    User& GetUser() const;
    /// CKR_DEVICE_REMOVED when the session's token or slot has gone.
    static SlotPtr GetSessionSlot(const SessionFrame& theSession);
    // The helper is a part of this Library and refers back to it, so the reference must not
    // outlive the Library.
    const SessionFrame::SessionThreadGuardHelper& GetSessionGuardHelper() const { return sessionGuardHelper_; }
    /// Entropy for the token's random generator.
    virtual void GetEntropy(pel::MutableByteView theOutput) = 0;
    // Does nothing unless a derived Library overrides it.
    virtual void FlushTokens() {}

    // C_GetInfo has already refused a null theInfo with CKR_ARGUMENTS_BAD.
    virtual CK_RV GetInfo(CK_INFO_PTR theInfo) = 0;
    // Unlike GetInfo, this gets its arguments just as the host passed them.
    virtual CK_RV SetLibraryAttributes(CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount) = 0;

    // library_slots.cpp
    CK_RV GetSlotList(CK_BBOOL theTokenPresent, CK_SLOT_ID_PTR theList, CK_ULONG_PTR theCount);
    CK_RV WaitForSlotEvent(CK_FLAGS, CK_SLOT_ID_PTR theSlot, CK_VOID_PTR);
    CK_RV GetSlotInfo(CK_SLOT_ID theSlot, CK_SLOT_INFO_PTR theInfo);
    CK_RV GetTokenInfo(CK_SLOT_ID theSlot, CK_TOKEN_INFO_PTR theInfo);
    CK_RV GetMechanismList(CK_SLOT_ID theSlot, CK_MECHANISM_TYPE_PTR theList, CK_ULONG_PTR theCount);
    CK_RV GetMechanismInfo(CK_SLOT_ID theSlot, CK_MECHANISM_TYPE theType, CK_MECHANISM_INFO_PTR theInfo);
    CK_RV InitToken(CK_SLOT_ID theSlot, CK_UTF8CHAR_PTR thePin, CK_ULONG thePinLength, CK_UTF8CHAR_PTR theLabel);

    // library_sessions.cpp
    CK_RV OpenSession(CK_SLOT_ID theSlot, CK_FLAGS theFlags, CK_VOID_PTR theApplication, CK_NOTIFY theNotify,
                      CK_SESSION_HANDLE_PTR theSession);
    CK_RV CloseSession(CK_SESSION_HANDLE theSession);
    // Takes a slot id, not a session handle; both are plain CK_ULONG values, so a mix-up compiles.
    CK_RV CloseAllSessions(CK_SLOT_ID theSlot);
    CK_RV GetSessionInfo(CK_SESSION_HANDLE theSession, CK_SESSION_INFO_PTR theInfo);
    CK_RV Login(CK_SESSION_HANDLE theSession, CK_USER_TYPE theUserType, CK_UTF8CHAR_PTR thePin, CK_ULONG thePinLength);
    CK_RV Logout(CK_SESSION_HANDLE theSession);
    CK_RV InitPIN(CK_SESSION_HANDLE theSession, CK_UTF8CHAR_PTR thePin, CK_ULONG thePinLength);
    CK_RV SetPIN(CK_SESSION_HANDLE theSession, CK_UTF8CHAR_PTR theOldPin, CK_ULONG theOldPinLength,
                 CK_UTF8CHAR_PTR theNewPin, CK_ULONG theNewPinLength);
    CK_RV GetOperationState(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV SetOperationState(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theState, CK_ULONG theStateLength,
                            CK_OBJECT_HANDLE theEncryptionKey, CK_OBJECT_HANDLE theAuthenticationKey);
    CK_RV SeedRandom(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theSeed, CK_ULONG theSeedLength);
    CK_RV GenerateRandom(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG theOutputLength);

    // library_objects.cpp
    virtual CK_RV CreateObject(CK_SESSION_HANDLE theSession, CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount,
                               CK_OBJECT_HANDLE_PTR theObject);
    // Virtual, like the other operations here that make, change or destroy an object, so that a
    // derived Library can replace them or add to them. Those that only read or search are not.
    virtual CK_RV CopyObject(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_PTR theTemplate,
                             CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theCopy);
    virtual CK_RV DestroyObject(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject);
    CK_RV GetObjectSize(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ULONG_PTR theSize);
    CK_RV GetAttributeValue(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_PTR theTemplate,
                            CK_ULONG theCount);
    virtual CK_RV SetAttributeValue(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject,
                                    CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount);
    // Starts a search whose progress must outlast this call, since FindObjects hands out the
    // matches in portions of at most theMaxCount.
    CK_RV FindObjectsInit(CK_SESSION_HANDLE theSession, CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount);
    CK_RV FindObjects(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE_PTR theObjects, CK_ULONG theMaxCount,
                      CK_ULONG_PTR theCount);
    CK_RV FindObjectsFinal(CK_SESSION_HANDLE theSession);

    // library_keys.cpp
    virtual CK_RV GenerateKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_ATTRIBUTE_PTR theTemplate,
                              CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey);
    virtual CK_RV GenerateKeyPair(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism,
                                  CK_ATTRIBUTE_PTR thePublicTemplate, CK_ULONG thePublicCount,
                                  CK_ATTRIBUTE_PTR thePrivateTemplate, CK_ULONG thePrivateCount,
                                  CK_OBJECT_HANDLE_PTR thePublicKey, CK_OBJECT_HANDLE_PTR thePrivateKey);
    virtual CK_RV DeriveKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theBaseKey,
                            CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey);
    // Not virtual, unlike UnwrapKey: it gives out bytes and makes no object.
    CK_RV WrapKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theWrappingKey,
                  CK_OBJECT_HANDLE theKey, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    virtual CK_RV UnwrapKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism,
                            CK_OBJECT_HANDLE theUnwrappingKey, CK_BYTE_PTR theWrapped, CK_ULONG theWrappedLength,
                            CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey);

    // library_crypto.cpp
    CK_RV EncryptInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey);
    // The operations with input and output share this list of parameters, which is also that of
    // Transform without its first two.
    CK_RV Encrypt(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength, CK_BYTE_PTR theOutput,
                  CK_ULONG_PTR theOutputLength);
    CK_RV EncryptUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                        CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV EncryptFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV DecryptInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey);
    CK_RV Decrypt(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength, CK_BYTE_PTR theOutput,
                  CK_ULONG_PTR theOutputLength);
    CK_RV DecryptUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                        CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV DecryptFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV SignInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey);
    CK_RV Sign(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength, CK_BYTE_PTR theOutput,
               CK_ULONG_PTR theOutputLength);
    // Has input and no output, which is the shape of UpdateBody.
    CK_RV SignUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength);
    CK_RV SignFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV VerifyInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey);
    CK_RV Verify(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength, CK_BYTE_PTR theSignature,
                 CK_ULONG theSignatureLength);
    CK_RV VerifyUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength);
    // The signature is input, so this has the parameters of an update rather than those of
    // SignFinal, which writes its result.
    CK_RV VerifyFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theSignature, CK_ULONG theSignatureLength);
    CK_RV SignRecoverInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey);
    CK_RV SignRecover(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                      CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV VerifyRecoverInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theKey);
    CK_RV VerifyRecover(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theSignature, CK_ULONG theSignatureLength,
                        CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV DigestInit(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism);
    CK_RV Digest(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength, CK_BYTE_PTR theOutput,
                 CK_ULONG_PTR theOutputLength);
    CK_RV DigestUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength);
    CK_RV DigestFinal(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV DigestEncryptUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                              CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV DecryptDigestUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                              CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV SignEncryptUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                            CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);
    CK_RV DecryptVerifyUpdate(CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength,
                              CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength);

protected:
    // Takes ownership and destroys any User set before. Passing null brings back the state in
    // which GetUser throws.
    void SetUser(std::unique_ptr<User> theUser) { user_ = std::move(theUser); }
    // Serves operations that cannot go on without slots: a null factory becomes
    // CKR_CRYPTOKI_NOT_INITIALIZED here, so callers get a reference and need no check of their
    // own.
    SlotFactory& RequireSlotFactory() const;
    /// Before the first look-up of a slot by its id: no call may have listed the slots yet.
    void RefreshSlotsIfNone() const;

    /// CKR_ARGUMENTS_BAD unless every pointer is set, every length is above 0 and every condition holds.
    template <class... Arguments>
    static void RequireArguments(Arguments... theArguments) {
        // Each argument is turned into a bool, so null and 0 both fail: a set pointer with a
        // length of 0 is refused. The arguments are evaluated before the call, so a condition that
        // reads through a pointer must not stand in the same call as the check of that pointer.
        if (!(static_cast<bool>(theArguments) && ...)) throw Exception(CKR_ARGUMENTS_BAD);
    }

private:
    // Lets the session guards look up a session by its handle through the base interface, without
    // knowing of the Library.
    class LibSessionThreadGuardHelper final : public SessionFrame::SessionThreadGuardHelper {
    public:
        explicit LibSessionThreadGuardHelper(const Library& theLibrary) : library_(theLibrary) {}
        SessionPtr FindSession(CK_SESSION_HANDLE theHandle) const override {
            // Asks for the User anew at each look-up, so it follows SetUser, and it throws
            // CKR_CRYPTOKI_NOT_INITIALIZED when there is none.
            return library_.GetUser().FindSession(theHandle);
        }

    private:
        // Does not own the Library; the helper is its member and ends with it.
        const Library& library_;
    };

    using InitBody = void (SessionFrame::*)(const MechanismArg&, const KeyPtr&);
    using TransformBody = void (SessionFrame::*)(pel::ByteView, Output);
    using UpdateBody = void (SessionFrame::*)(pel::ByteView);
    using FinalBody = void (SessionFrame::*)(Output);

    // The host gives a raw mechanism and a key handle, but the body wants a MechanismArg and a
    // KeyPtr, so the conversion lies between the two, in one place for the operations that share
    // it.
    CK_RV InitOperation(InitBody theBody, CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism,
                        CK_OBJECT_HANDLE theKey) const;
    // theRefusalOfEmptyInput lets each operation choose its own error code for empty input while
    // the rest of the work is shared.
    CK_RV Transform(TransformBody theBody, CK_RV theRefusalOfEmptyInput, CK_SESSION_HANDLE theSession,
                    CK_BYTE_PTR theInput, CK_ULONG theInputLength, CK_BYTE_PTR theOutput,
                    CK_ULONG_PTR theOutputLength) const;
    // For bodies that take in data and write nothing, hence no output buffer or length.
    CK_RV Update(UpdateBody theBody, CK_SESSION_HANDLE theSession, CK_BYTE_PTR theInput, CK_ULONG theInputLength) const;
    // For bodies that write a result and take no more input.
    CK_RV Finish(FinalBody theBody, CK_SESSION_HANDLE theSession, CK_BYTE_PTR theOutput,
                 CK_ULONG_PTR theOutputLength) const;

    // Fixed when the Library is made. After a fork the child's generation differs from this one,
    // which is how Instance knows that the object belongs to the parent and builds a new one.
    const platform::ForkGeneration generation_ = platform::CurrentForkGeneration();
    // Null until SetUser gives it a value, and GetUser reports that as not initialised.
    std::unique_ptr<User> user_;
    // Atomic, because several threads of the host may be inside operations of this one Library at
    // once.
    std::atomic<bool> isCountQueryPending_ = false;
    // Only stores the reference, so it may be given *this while the Library is still being built.
    LibSessionThreadGuardHelper sessionGuardHelper_{*this};
};

/// One static instance tells the framework, when the module is loaded, how to build its Library.
struct LibraryCreatorRegistrar {
    // Runs during static initialisation, before the host can call in. The pointer it sets is
    // initialised at compile time, so no later initialiser can overwrite it with null.
    explicit LibraryCreatorRegistrar(Library::Creator theCreator) { Library::RegisterCreator(theCreator); }
};

}  // namespace ulpk
