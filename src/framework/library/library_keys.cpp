// The calls that generate, derive, wrap and unwrap keys.
#include "framework/library/library.h"
#include "framework/library/session_call.h"

namespace ulpk {

CK_RV Library::GenerateKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_ATTRIBUTE_PTR theTemplate,
                           CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey) {
    RequireArguments(theMechanism, theTemplate, theKey);
    const SessionCall call(*this, theSession);
    AttributeTemplate attributes = AttributeTemplate::WrapInput(theTemplate, theCount);
    *theKey = call.Creating([&] { return call->GenerateKey(MechanismArg(*theMechanism), attributes); });
    return CKR_OK;
}

CK_RV Library::GenerateKeyPair(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism,
                               CK_ATTRIBUTE_PTR thePublicTemplate, CK_ULONG thePublicCount,
                               CK_ATTRIBUTE_PTR thePrivateTemplate, CK_ULONG thePrivateCount,
                               CK_OBJECT_HANDLE_PTR thePublicKey, CK_OBJECT_HANDLE_PTR thePrivateKey) {
    RequireArguments(theMechanism, thePublicTemplate, thePrivateTemplate, thePublicKey, thePrivateKey);
    const SessionCall call(*this, theSession);
    AttributeTemplate publicAttributes = AttributeTemplate::WrapInput(thePublicTemplate, thePublicCount);
    AttributeTemplate privateAttributes = AttributeTemplate::WrapInput(thePrivateTemplate, thePrivateCount);
    const auto handles = call.Creating(
        [&] { return call->GenerateKeyPair(MechanismArg(*theMechanism), publicAttributes, privateAttributes); });
    *thePublicKey = handles.publicKey;
    *thePrivateKey = handles.privateKey;
    return CKR_OK;
}

CK_RV Library::DeriveKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theBaseKey,
                         CK_ATTRIBUTE_PTR theTemplate, CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey) {
    RequireArguments(theMechanism, theCount == 0 || theTemplate != nullptr);
    Require(theBaseKey != CK_INVALID_HANDLE, CKR_KEY_HANDLE_INVALID);
    const SessionCall call(*this, theSession);
    call.RetryDeferredDestructions();
    const KeyPtr baseKey = call.FindKey(theBaseKey);
    AttributeTemplate attributes = AttributeTemplate::WrapInput(theTemplate, theCount);
    const CK_OBJECT_HANDLE key = call.Creating([&] {
        const CK_OBJECT_HANDLE derived = call->DeriveKey(MechanismArg(*theMechanism), baseKey, attributes);
        // Only now, because PKCS#11 knows derivations that return no handle.
        RequireArguments(theKey);
        return derived;
    });
    *theKey = key;
    return CKR_OK;
}

CK_RV Library::WrapKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theWrappingKey,
                       CK_OBJECT_HANDLE theKey, CK_BYTE_PTR theOutput, CK_ULONG_PTR theOutputLength) {
    RequireArguments(theMechanism);
    Require(theKey != CK_INVALID_HANDLE, CKR_KEY_HANDLE_INVALID);
    RequireArguments(theOutputLength);
    const SessionCall call(*this, theSession);
    call.RetryDeferredDestructions();
    const KeyPtr wrappingKey =
        theWrappingKey != CK_INVALID_HANDLE ? call.FindKey(theWrappingKey, CKR_WRAPPING_KEY_HANDLE_INVALID) : nullptr;
    call->WrapKey(MechanismArg(*theMechanism), wrappingKey, call.FindKey(theKey), Output(theOutput, *theOutputLength));
    call.Commit();
    return CKR_OK;
}

CK_RV Library::UnwrapKey(CK_SESSION_HANDLE theSession, CK_MECHANISM_PTR theMechanism, CK_OBJECT_HANDLE theUnwrappingKey,
                         CK_BYTE_PTR theWrapped, CK_ULONG theWrappedLength, CK_ATTRIBUTE_PTR theTemplate,
                         CK_ULONG theCount, CK_OBJECT_HANDLE_PTR theKey) {
    RequireArguments(theMechanism, theTemplate, theWrapped, theKey, theWrappedLength);
    const SessionCall call(*this, theSession);
    call.RetryDeferredDestructions();
    const KeyPtr unwrappingKey = call.FindKey(theUnwrappingKey);
    AttributeTemplate attributes = AttributeTemplate::WrapInput(theTemplate, theCount);
    *theKey = call.Creating([&] {
        return call->UnwrapKey(MechanismArg(*theMechanism), unwrappingKey, {theWrapped, theWrappedLength}, attributes);
    });
    return CKR_OK;
}

}  // namespace ulpk
