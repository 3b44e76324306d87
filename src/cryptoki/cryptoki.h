// The one place that includes pkcs11.h: the standard's types in the platform's layout, and our vendor values.
#pragma once

// The C_* functions are defined here, not imported, and they alone are visible outside the module.
#define CRYPTOKI_EXPORTS
#pragma GCC visibility push(default)
#include <p11-kit/pkcs11.h>

extern "C" CK_RV CK_SPEC C_SetLibraryAttributes(CK_ATTRIBUTE_PTR pTemplate, CK_ULONG ulCount);

#include "ulvar/ulvar_pkcs11.h"
#pragma GCC visibility pop

// Values of PKCS#11 2.30 that p11-kit's header may lack.
#ifndef CKR_COPY_PROHIBITED
#define CKR_COPY_PROHIBITED 0x1AUL
#endif
#ifndef CKF_EC_F_2M
#define CKF_EC_F_2M 0x00200000UL
#endif
#ifndef CKF_EC_ECPARAMETERS
#define CKF_EC_ECPARAMETERS 0x00400000UL
#endif

// The header spells the standard's field names through macros, and leaves these behind.
#undef aad_len
#undef aad_ptr
#undef ck_rsa_pkcs_mgf_type_t
#undef ck_rsa_pkcs_oaep_source_type_t
#undef counter_bits
#undef data_params
#undef hash_alg
#undef iv_bits
#undef iv_len
#undef iv_ptr
#undef public_data
#undef public_data_len
#undef s_len
#undef shared_data
#undef shared_data_len
#undef source_data
#undef source_data_len
#undef string_data
#undef string_data_len
#undef tag_bits
