// The calls on objects.
#include "framework/library/library.h"
#include "framework/library/session_call.h"

namespace ulpk {

CK_RV Library::CreateObject(CK_SESSION_HANDLE theSession, CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount,
                            CK_OBJECT_HANDLE_PTR theObject) {
    RequireArguments(theTemplate, theCount, theObject);
    const SessionCall call(*this, theSession);
    AttributeTemplate attributes = AttributeTemplate::WrapInput(theTemplate, theCount);
    call.RetryDeferredDestructions();
    *theObject = call.Creating([&] { return call->CreateObject(attributes); });
    return CKR_OK;
}

CK_RV Library::CopyObject(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_PTR theTemplate,
                          CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theCopy) {
    RequireArguments(theTemplate);
    Require(theObject != CK_INVALID_HANDLE, CKR_OBJECT_HANDLE_INVALID);
    RequireArguments(theCopy);
    const SessionCall call(*this, theSession);
    AttributeTemplate attributes = AttributeTemplate::WrapInput(theTemplate, theCount);
    call.RetryDeferredDestructions();
    *theCopy = call.Creating([&] { return call->CopyObject(theObject, attributes); });
    return CKR_OK;
}

CK_RV Library::DestroyObject(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject) {
    Require(theObject != CK_INVALID_HANDLE, CKR_OBJECT_HANDLE_INVALID);
    const SessionCall call(*this, theSession);
    call->DestroyObject(theObject);
    call.RetryDeferredDestructions();
    call.Commit();
    return CKR_OK;
}

CK_RV Library::GetObjectSize(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ULONG_PTR theSize) {
    Require(theObject != CK_INVALID_HANDLE, CKR_OBJECT_HANDLE_INVALID);
    RequireArguments(theSize);
    const SessionCall call(*this, theSession);
    *theSize = call->GetObjectSize(theObject);
    call.RetryDeferredDestructions();
    call.Commit();
    return CKR_OK;
}

CK_RV Library::GetAttributeValue(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_PTR theTemplate,
                                 CK_ULONG theCount) {
    RequireArguments(theCount, theTemplate);
    Require(theObject != CK_INVALID_HANDLE, CKR_OBJECT_HANDLE_INVALID);
    const SessionCall call(*this, theSession);
    AttributeTemplate attributes = AttributeTemplate::Wrap(theTemplate, theCount);
    call.RetryDeferredDestructions();
    return call->GetAttributeValue(theObject, attributes);
}

CK_RV Library::SetAttributeValue(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE theObject, CK_ATTRIBUTE_PTR theTemplate,
                                 CK_ULONG theCount) {
    RequireArguments(theCount, theTemplate);
    Require(theObject != CK_INVALID_HANDLE, CKR_OBJECT_HANDLE_INVALID);
    const SessionCall call(*this, theSession);
    AttributeTemplate attributes = AttributeTemplate::WrapInput(theTemplate, theCount);
    call.RetryDeferredDestructions();
    const CK_RV result = call->SetAttributeValue(theObject, attributes);
    call.Commit();
    return result;
}

CK_RV Library::FindObjectsInit(CK_SESSION_HANDLE theSession, CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount) {
    RequireArguments(theCount == 0 || theTemplate != nullptr);
    const SessionCall call(*this, theSession);
    if (call->IsFindActive()) return CKR_OPERATION_ACTIVE;
    const AttributeTemplate attributes = AttributeTemplate::WrapInput(theTemplate, theCount);
    call.RetryDeferredDestructions();
    call->FindObjectsInit(attributes);
    return CKR_OK;
}

CK_RV Library::FindObjects(CK_SESSION_HANDLE theSession, CK_OBJECT_HANDLE_PTR theObjects, CK_ULONG theMaxCount,
                           CK_ULONG_PTR theCount) {
    RequireArguments(theObjects, theCount, theMaxCount);
    *theCount = SessionCall(*this, theSession)->FindObjects({theObjects, theMaxCount});
    return CKR_OK;
}

CK_RV Library::FindObjectsFinal(CK_SESSION_HANDLE theSession) {
    const SessionCall call(*this, theSession);
    if (!call->IsFindActive()) return CKR_OPERATION_NOT_INITIALIZED;
    call->ClearFind();
    call.RetryDeferredDestructions();
    return CKR_OK;
}

}  // namespace ulpk
