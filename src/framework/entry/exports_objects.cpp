// The exported functions for objects and keys.
#include "framework/entry/boundary.h"

using ulpk::Library;
using ulpk::entry::Call;
using ulpk::entry::CallUnlessUnloading;

// Passes the calls that create, find, change and destroy objects, and those that make, wrap and
// unwrap keys, to the Library operations of the same names. Several of these are virtual, and a
// pointer to a virtual member still dispatches to the override, so the derived Library's version
// runs. Copying and destroying go through CallUnlessUnloading, whose first argument is the answer
// once the module is being unloaded; the others go through Call. Handles, templates and counts
// pass through unchecked.
CK_RV C_CreateObject(CK_SESSION_HANDLE hSession, CK_ATTRIBUTE_PTR pTemplate, CK_ULONG ulCount,
                     CK_OBJECT_HANDLE_PTR phObject) {
    return Call(&Library::CreateObject, hSession, pTemplate, ulCount, phObject);
}

CK_RV C_CopyObject(CK_SESSION_HANDLE hSession, CK_OBJECT_HANDLE hObject, CK_ATTRIBUTE_PTR pTemplate, CK_ULONG ulCount,
                   CK_OBJECT_HANDLE_PTR phNewObject) {
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::CopyObject, hSession, hObject, pTemplate, ulCount,
                               phNewObject);
}

// Handles of sessions and of objects are both plain CK_ULONG values, so the compiler does not
// notice if the two are exchanged.
CK_RV C_DestroyObject(CK_SESSION_HANDLE hSession, CK_OBJECT_HANDLE hObject) {
    return CallUnlessUnloading(CKR_FUNCTION_FAILED, &Library::DestroyObject, hSession, hObject);
}

CK_RV C_GetObjectSize(CK_SESSION_HANDLE hSession, CK_OBJECT_HANDLE hObject, CK_ULONG_PTR pulSize) {
    return Call(&Library::GetObjectSize, hSession, hObject, pulSize);
}

// The template is input and output at once: the host names the attribute types, and the values and
// their lengths are written back into the same array. ulCount counts attributes, not bytes.
CK_RV C_GetAttributeValue(CK_SESSION_HANDLE hSession, CK_OBJECT_HANDLE hObject, CK_ATTRIBUTE_PTR pTemplate,
                          CK_ULONG ulCount) {
    return Call(&Library::GetAttributeValue, hSession, hObject, pTemplate, ulCount);
}

CK_RV C_SetAttributeValue(CK_SESSION_HANDLE hSession, CK_OBJECT_HANDLE hObject, CK_ATTRIBUTE_PTR pTemplate,
                          CK_ULONG ulCount) {
    return Call(&Library::SetAttributeValue, hSession, hObject, pTemplate, ulCount);
}

CK_RV C_FindObjectsInit(CK_SESSION_HANDLE hSession, CK_ATTRIBUTE_PTR pTemplate, CK_ULONG ulCount) {
    return Call(&Library::FindObjectsInit, hSession, pTemplate, ulCount);
}

// ulMaxObjectCount is the room in phObject counted in handles, not bytes. A search runs from
// C_FindObjectsInit through any number of these calls to C_FindObjectsFinal.
CK_RV C_FindObjects(CK_SESSION_HANDLE hSession, CK_OBJECT_HANDLE_PTR phObject, CK_ULONG ulMaxObjectCount,
                    CK_ULONG_PTR pulObjectCount) {
    return Call(&Library::FindObjects, hSession, phObject, ulMaxObjectCount, pulObjectCount);
}

CK_RV C_FindObjectsFinal(CK_SESSION_HANDLE hSession) {
    return Call(&Library::FindObjectsFinal, hSession);
}

CK_RV C_GenerateKey(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_ATTRIBUTE_PTR pTemplate,
                    CK_ULONG ulCount, CK_OBJECT_HANDLE_PTR phKey) {
    return Call(&Library::GenerateKey, hSession, pMechanism, pTemplate, ulCount, phKey);
}

CK_RV C_GenerateKeyPair(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_ATTRIBUTE_PTR pPublicKeyTemplate,
                        CK_ULONG ulPublicKeyAttributeCount, CK_ATTRIBUTE_PTR pPrivateKeyTemplate,
                        CK_ULONG ulPrivateKeyAttributeCount, CK_OBJECT_HANDLE_PTR phPublicKey,
                        CK_OBJECT_HANDLE_PTR phPrivateKey) {
    // Public comes before private in the templates and again in the handles. The types of each
    // pair are alike, so an exchange would compile.
    return Call(&Library::GenerateKeyPair, hSession, pMechanism, pPublicKeyTemplate, ulPublicKeyAttributeCount,
                pPrivateKeyTemplate, ulPrivateKeyAttributeCount, phPublicKey, phPrivateKey);
}

CK_RV C_DeriveKey(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_OBJECT_HANDLE hBaseKey,
                  CK_ATTRIBUTE_PTR pTemplate, CK_ULONG ulAttributeCount, CK_OBJECT_HANDLE_PTR phKey) {
    return Call(&Library::DeriveKey, hSession, pMechanism, hBaseKey, pTemplate, ulAttributeCount, phKey);
}

// hWrappingKey protects and hKey is the key that leaves in wrapped form; both have the same type,
// so only their order tells them apart.
CK_RV C_WrapKey(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_OBJECT_HANDLE hWrappingKey,
                CK_OBJECT_HANDLE hKey, CK_BYTE_PTR pWrappedKey, CK_ULONG_PTR pulWrappedKeyLen) {
    return Call(&Library::WrapKey, hSession, pMechanism, hWrappingKey, hKey, pWrappedKey, pulWrappedKeyLen);
}

// The wrapped key is input here, so its length is a value where C_WrapKey has a pointer, and the
// template describes the key object to be made.
CK_RV C_UnwrapKey(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_OBJECT_HANDLE hUnwrappingKey,
                  CK_BYTE_PTR pWrappedKey, CK_ULONG ulWrappedKeyLen, CK_ATTRIBUTE_PTR pTemplate,
                  CK_ULONG ulAttributeCount, CK_OBJECT_HANDLE_PTR phKey) {
    return Call(&Library::UnwrapKey, hSession, pMechanism, hUnwrappingKey, pWrappedKey, ulWrappedKeyLen, pTemplate,
                ulAttributeCount, phKey);
}
