// The Library of this module: what the framework leaves open, and the transaction around every change of a token.
#pragma once

#include "framework/library/library.h"
#include "token/catalogue.h"

namespace orb {

class Library final : public ulpk::Library {
public:
    // Keeps a reference, which the slot factory is given too, so the catalogue must outlive this
    // object.
    explicit Library(const Catalogue& theCatalogue) : catalogue_(theCatalogue) {}
    ~Library() override;

    // library.cpp
    CK_RV GetInfo(CK_INFO_PTR theInfo) override;
    bool IsSlotEventSupported() const override { return false; }

    // library_attributes.cpp
    CK_RV SetLibraryAttributes(CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount) override;
    // Uses the application's callback if one is set, else the module's own generator. A callback
    // result of 1 throws as CKR_FUNCTION_CANCELED, and another nonzero result is passed on as the
    // error code.
    void GetEntropy(pel::MutableByteView theOutput) override;

    // library_changes.cpp
    CK_RV CreateObject(CK_SESSION_HANDLE theSession, CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount,
                       CK_OBJECT_HANDLE_PTR theObject) override;
    CK_RV CopyObject(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_PTR theTemplate,
                     CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theCopy) override;
    CK_RV DestroyObject(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject) override;
    // Revalidates the object inside the transaction, as DestroyObject does. The calls that make
    // new objects have no such step.
    CK_RV SetAttributeValue(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_PTR theTemplate,
                            CK_ULONG theCount) override;
    CK_RV GenerateKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_ATTRIBUTE_PTR theTemplate,
                      CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey) override;
    CK_RV GenerateKeyPair(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism,
                          CK_ATTRIBUTE_PTR thePublicTemplate, CK_ULONG thePublicCount,
                          CK_ATTRIBUTE_PTR thePrivateTemplate, CK_ULONG thePrivateCount,
                          CK_OBJECT_HANDLE_PTR thePublicKey, CK_OBJECT_HANDLE_PTR thePrivateKey) override;
    CK_RV DeriveKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theBaseKey,
                    CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey) override;
    CK_RV UnwrapKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theUnwrappingKey,
                    CK_BYTE_PTR theWrapped, CK_ULONG theWrappedLength, CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount,
                    CK_OBJECT_HANDLE_PTR theKey) override;

private:
    // If a step throws, everything is released before the exception goes on.
    void InitializeFirst(const CK_C_INITIALIZE_ARGS& theArgs) override;
    void FinalizeLast() override;
    // A failed lock setup returns its code before the runtime is started, and InitializeFirst
    // turns that code into an exception.
    CK_RV InitRuntime(const CK_C_INITIALIZE_ARGS& theArgs) override;
    CK_RV ReleaseMultithreadSupport() override;
    bool NeedsToCreateThreads() const override { return false; }
    // Also runs after a failed start, so it must cope with a user, slot factory or settings that
    // were never set.
    void ReleaseEverything();

    // The template must hold CKA_UL_SLOT_ID, which is read here without a null check. A true
    // CKA_UL_TOKEN_DETACH detaches, a false one attaches the given card connection.
    CK_RV SetSlotAttachment(const ulpk::AttributeTemplate& theAttributes);

    const Catalogue& catalogue_;
    // GetEntropy loads it once into a local, so a change by another thread can't come between the
    // null test and the call.
    std::atomic<UL_ENTROPY_CALLBACK> entropyCallback_ = nullptr;
};

}  // namespace orb
