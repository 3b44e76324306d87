// The exported cryptographic functions.
#include "framework/entry/boundary.h"

using ulpk::Library;
using ulpk::entry::Call;

// Passes the cryptographic calls of the C interface to the Library operations that do the work,
// through Call in all cases but C_DigestKey, which answers by itself. Call takes the operation as
// a member pointer, with the host's arguments as they came, and gives back a CK_RV even where the
// operation throws. An operation starts with its Init function and then goes through either the
// one-step function or Update and Final where it has them. Its progress belongs to the session
// named by hSession, so nothing is kept here between calls.
CK_RV C_EncryptInit(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_OBJECT_HANDLE hKey) {
    return Call(&Library::EncryptInit, hSession, pMechanism, hKey);
}

// Under PKCS#11 pulEncryptedDataLen carries a length both ways: the room in pEncryptedData on
// entry, the length needed or written on return. It therefore goes on as a pointer, and nothing is
// read or checked here.
CK_RV C_Encrypt(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pData, CK_ULONG ulDataLen, CK_BYTE_PTR pEncryptedData,
                CK_ULONG_PTR pulEncryptedDataLen) {
    return Call(&Library::Encrypt, hSession, pData, ulDataLen, pEncryptedData, pulEncryptedDataLen);
}

CK_RV C_EncryptUpdate(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pPart, CK_ULONG ulPartLen, CK_BYTE_PTR pEncryptedPart,
                      CK_ULONG_PTR pulEncryptedPartLen) {
    return Call(&Library::EncryptUpdate, hSession, pPart, ulPartLen, pEncryptedPart, pulEncryptedPartLen);
}

CK_RV C_EncryptFinal(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pLastEncryptedPart, CK_ULONG_PTR pulLastEncryptedPartLen) {
    return Call(&Library::EncryptFinal, hSession, pLastEncryptedPart, pulLastEncryptedPartLen);
}

CK_RV C_DecryptInit(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_OBJECT_HANDLE hKey) {
    // EncryptInit and DecryptInit have the same parameter types, so the member pointer alone
    // decides the direction: the wrong one would still compile.
    return Call(&Library::DecryptInit, hSession, pMechanism, hKey);
}

// The ciphertext is the input here and pData the output, the reverse of C_Encrypt, though the
// types agree position by position.
CK_RV C_Decrypt(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pEncryptedData, CK_ULONG ulEncryptedDataLen, CK_BYTE_PTR pData,
                CK_ULONG_PTR pulDataLen) {
    return Call(&Library::Decrypt, hSession, pEncryptedData, ulEncryptedDataLen, pData, pulDataLen);
}

CK_RV C_DecryptUpdate(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pEncryptedPart, CK_ULONG ulEncryptedPartLen,
                      CK_BYTE_PTR pPart, CK_ULONG_PTR pulPartLen) {
    return Call(&Library::DecryptUpdate, hSession, pEncryptedPart, ulEncryptedPartLen, pPart, pulPartLen);
}

// With a padding mechanism, C_DecryptUpdate may hold back a block, because only the end of the
// data shows which bytes are padding; that remainder comes out here.
CK_RV C_DecryptFinal(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pLastPart, CK_ULONG_PTR pulLastPartLen) {
    return Call(&Library::DecryptFinal, hSession, pLastPart, pulLastPartLen);
}

CK_RV C_SignInit(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_OBJECT_HANDLE hKey) {
    return Call(&Library::SignInit, hSession, pMechanism, hKey);
}

CK_RV C_Sign(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pData, CK_ULONG ulDataLen, CK_BYTE_PTR pSignature,
             CK_ULONG_PTR pulSignatureLen) {
    return Call(&Library::Sign, hSession, pData, ulDataLen, pSignature, pulSignatureLen);
}

// There is no output pointer: the signature of data given in parts comes out only in C_SignFinal.
CK_RV C_SignUpdate(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pPart, CK_ULONG ulPartLen) {
    return Call(&Library::SignUpdate, hSession, pPart, ulPartLen);
}

CK_RV C_SignFinal(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pSignature, CK_ULONG_PTR pulSignatureLen) {
    return Call(&Library::SignFinal, hSession, pSignature, pulSignatureLen);
}

CK_RV C_VerifyInit(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_OBJECT_HANDLE hKey) {
    return Call(&Library::VerifyInit, hSession, pMechanism, hKey);
}

// ulSignatureLen is a value where C_Sign has a pointer, because the signature is input here and
// the verdict is the CK_RV alone.
CK_RV C_Verify(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pData, CK_ULONG ulDataLen, CK_BYTE_PTR pSignature,
               CK_ULONG ulSignatureLen) {
    return Call(&Library::Verify, hSession, pData, ulDataLen, pSignature, ulSignatureLen);
}

CK_RV C_VerifyUpdate(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pPart, CK_ULONG ulPartLen) {
    return Call(&Library::VerifyUpdate, hSession, pPart, ulPartLen);
}

// The signature is first needed here, after the data has gone through C_VerifyUpdate.
CK_RV C_VerifyFinal(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pSignature, CK_ULONG ulSignatureLen) {
    return Call(&Library::VerifyFinal, hSession, pSignature, ulSignatureLen);
}

CK_RV C_SignRecoverInit(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_OBJECT_HANDLE hKey) {
    return Call(&Library::SignRecoverInit, hSession, pMechanism, hKey);
}

// Signing with recovery has no Update or Final form, so all the data must come in this one call.
CK_RV C_SignRecover(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pData, CK_ULONG ulDataLen, CK_BYTE_PTR pSignature,
                    CK_ULONG_PTR pulSignatureLen) {
    return Call(&Library::SignRecover, hSession, pData, ulDataLen, pSignature, pulSignatureLen);
}

CK_RV C_VerifyRecoverInit(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism, CK_OBJECT_HANDLE hKey) {
    return Call(&Library::VerifyRecoverInit, hSession, pMechanism, hKey);
}

// Unlike C_Verify, this takes the signature first and writes out the data recovered from it, so
// pulDataLen is a pointer and ulSignatureLen a value.
CK_RV C_VerifyRecover(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pSignature, CK_ULONG ulSignatureLen, CK_BYTE_PTR pData,
                      CK_ULONG_PTR pulDataLen) {
    return Call(&Library::VerifyRecover, hSession, pSignature, ulSignatureLen, pData, pulDataLen);
}

// A digest uses no key, so this is the one Init function here without a key handle.
CK_RV C_DigestInit(CK_SESSION_HANDLE hSession, CK_MECHANISM_PTR pMechanism) {
    return Call(&Library::DigestInit, hSession, pMechanism);
}

CK_RV C_Digest(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pData, CK_ULONG ulDataLen, CK_BYTE_PTR pDigest,
               CK_ULONG_PTR pulDigestLen) {
    return Call(&Library::Digest, hSession, pData, ulDataLen, pDigest, pulDigestLen);
}

CK_RV C_DigestUpdate(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pPart, CK_ULONG ulPartLen) {
    return Call(&Library::DigestUpdate, hSession, pPart, ulPartLen);
}

CK_RV C_DigestFinal(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pDigest, CK_ULONG_PTR pulDigestLen) {
    return Call(&Library::DigestFinal, hSession, pDigest, pulDigestLen);
}

// One part feeds two operations of the same session, so both a digest and an encryption must have
// been started. The ciphertext comes out here, the digest only in C_DigestFinal.
CK_RV C_DigestEncryptUpdate(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pPart, CK_ULONG ulPartLen,
                            CK_BYTE_PTR pEncryptedPart, CK_ULONG_PTR pulEncryptedPartLen) {
    return Call(&Library::DigestEncryptUpdate, hSession, pPart, ulPartLen, pEncryptedPart, pulEncryptedPartLen);
}

// The digest covers the decrypted part, not the bytes passed in.
CK_RV C_DecryptDigestUpdate(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pEncryptedPart, CK_ULONG ulEncryptedPartLen,
                            CK_BYTE_PTR pPart, CK_ULONG_PTR pulPartLen) {
    return Call(&Library::DecryptDigestUpdate, hSession, pEncryptedPart, ulEncryptedPartLen, pPart, pulPartLen);
}

// The signature covers the plaintext in pPart, and is fetched later with C_SignFinal.
CK_RV C_SignEncryptUpdate(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pPart, CK_ULONG ulPartLen, CK_BYTE_PTR pEncryptedPart,
                          CK_ULONG_PTR pulEncryptedPartLen) {
    return Call(&Library::SignEncryptUpdate, hSession, pPart, ulPartLen, pEncryptedPart, pulEncryptedPartLen);
}

// The plaintext is handed out before the signature has been checked: the verdict comes only from
// C_VerifyFinal.
CK_RV C_DecryptVerifyUpdate(CK_SESSION_HANDLE hSession, CK_BYTE_PTR pEncryptedPart, CK_ULONG ulEncryptedPartLen,
                            CK_BYTE_PTR pPart, CK_ULONG_PTR pulPartLen) {
    return Call(&Library::DecryptVerifyUpdate, hSession, pEncryptedPart, ulEncryptedPartLen, pPart, pulPartLen);
}

// Answers without entering the Library, so the result is the same before C_Initialize as after it.
CK_RV C_DigestKey(CK_SESSION_HANDLE, CK_OBJECT_HANDLE) {
    return CKR_FUNCTION_NOT_SUPPORTED;
}
