// Data protection (CryptProtectData / CryptUnprotectData) and base64 texts.
//
// Protection here is machine scope only (CRYPTPROTECT_LOCAL_MACHINE): the
// blob is a 24-byte nonce followed by an XSalsa20-Poly1305 box under the
// machine's 32-byte key, the file "alias.key" of the machine folder (mode
// 0640, the folder's group).  Protecting creates the key when it is missing;
// unprotecting never does.  Output blobs are freed with LocalFree.
#pragma once
#include "windef.h"
#include "winbase.h"

#ifndef _LPCWSTR_DEFINED
#define _LPCWSTR_DEFINED
typedef wchar_t *LPWSTR;
typedef const wchar_t *LPCWSTR;
#endif

typedef struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE *pbData;
} DATA_BLOB, *PDATA_BLOB, CRYPT_DATA_BLOB;

#define CRYPTPROTECT_UI_FORBIDDEN 0x1u
#define CRYPTPROTECT_LOCAL_MACHINE 0x4u

#define CRYPT_STRING_BASE64 0x00000001u
#define CRYPT_STRING_NOCRLF 0x40000000u

extern "C" {
// entropy, reserved and prompt must be NULL; description is ignored.
BOOL CryptProtectData(DATA_BLOB *in, LPCWSTR description, DATA_BLOB *entropy, PVOID reserved, PVOID prompt,
                      DWORD flags, DATA_BLOB *out);
// FALSE (ERROR_INVALID_DATA) for a blob that does not open under the machine key.
BOOL CryptUnprotectData(DATA_BLOB *in, LPWSTR *description, DATA_BLOB *entropy, PVOID reserved, PVOID prompt,
                        DWORD flags, DATA_BLOB *out);

// Base64 (standard alphabet, padded).  With text NULL, *size receives the
// characters needed including the NUL; otherwise *size is the buffer size on
// entry and the characters written (without the NUL) on return.
BOOL CryptBinaryToStringA(const BYTE *binary, DWORD binarySize, DWORD flags, LPSTR text, DWORD *size);
// Strict decoding (no blanks, correct padding).  With binary NULL, *size
// receives the bytes needed; otherwise it is the buffer size on entry and
// the bytes written on return.  skip and outFlags may be NULL.
BOOL CryptStringToBinaryA(LPCSTR text, DWORD textLength, DWORD flags, BYTE *binary, DWORD *size, DWORD *skip,
                          DWORD *outFlags);
}
#define CryptBinaryToString CryptBinaryToStringA
#define CryptStringToBinary CryptStringToBinaryA
