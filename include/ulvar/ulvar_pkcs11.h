/* What the UlvarKey provider adds to PKCS#11: the values of the national algorithms, its own attributes, and
 * C_SetLibraryAttributes. Include your PKCS#11 header first. */
#ifndef ULVAR_PKCS11_H
#define ULVAR_PKCS11_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* PKCS#11 2.30 gives these four names other values, which this provider does not know. */
#undef CKK_GOST28147
#undef CKM_GOST28147_ECB
#undef CKM_GOST28147_MAC
#undef CKM_GOST28147_KEY_GEN

/* Mechanisms */
#define CKM_GOST28147_ECB 0x80420011UL
#define CKM_GOST28147_CNT 0x80420012UL  /* counter mode; takes an optional CK_GOST28147_PARAMS */
#define CKM_GOST28147_CFB 0x80420013UL  /* cipher feedback; takes an optional CK_GOST28147_PARAMS */
#define CKM_GOST28147_MAC 0x80420014UL  /* 4 bytes */
#define CKM_GOST28147_WRAP 0x80420016UL /* 44 bytes */
#define CKM_GOST34311 0x80420021UL
#define CKM_DSTU4145 0x80420031UL /* signs a value that the application has hashed */
#define CKM_DSTU4145_WITH_GOST34311 0x80420032UL
#define CKM_GOST28147_KEY_GEN 0x80420041UL
#define CKM_DSTU4145_KEY_PAIR_GEN 0x80420042UL
#define CKM_DSTUDH_DERIVE 0x80420043UL /* Diffie-Hellman without the cofactor; no token offers it */
#define CKM_DSTUDH_COFACTOR_DERIVE 0x80420044UL

/* Key types, of keys and of their domain parameters */
#define CKK_GOST28147 0x80420111UL
#define CKK_DSTU4145 0x80420131UL

/* The only kdf of CK_ECDH1_DERIVE_PARAMS that the Diffie-Hellman mechanisms accept */
#define CKD_GOST34311_KDF 0x80420211UL

/* Attributes of objects */
#define CKA_GOST_SBOXES 0x80420311UL            /* DER: an S-box (DKE) or the identifier of one */
#define CKA_UL_KEY_GENERATION_DATE 0x8E000002UL /* read-only: YYYYMMDDhhmmss in local time */

/* Attributes of C_SetLibraryAttributes */
#define CKA_UL_SLOT_ID 0x8E00001BUL        /* CK_ULONG: the slot meant, or on output the slot made */
#define CKA_UL_SMART_CONTEXT 0x8E00001CUL  /* pointer-sized: the application's own smart-card handle */
#define CKA_UL_TOKEN_DETACH 0x8E00001DUL   /* CK_BBOOL: true detaches the slot's token, false attaches it */
#define CKA_UL_ENTROPY_SOURCE 0x8E00001EUL /* UL_ENTROPY_CALLBACK; null returns to the system's source */

/* ulDeviceError of CK_SESSION_INFO after a damaged file header was found on the token */
#define UL_DEVICE_ERROR_DAMAGED_STORAGE 0x8E000001UL

typedef struct CK_GOST28147_PARAMS {
    CK_BYTE iv[8];
} CK_GOST28147_PARAMS;

/* Fills the buffer with random bytes. Returns 0, or 1 to cancel, or a CKR_* value for the call in progress. */
typedef uint32_t (*UL_ENTROPY_CALLBACK)(CK_BYTE_PTR pBuffer, uint32_t ulLength);

/* Exported by name; it is not in the function list. */
CK_RV C_SetLibraryAttributes(CK_ATTRIBUTE_PTR pTemplate, CK_ULONG ulCount);
typedef CK_RV (*CK_C_SetLibraryAttributes)(CK_ATTRIBUTE_PTR pTemplate, CK_ULONG ulCount);

#ifdef __cplusplus
}
#endif

#endif /* ULVAR_PKCS11_H */
