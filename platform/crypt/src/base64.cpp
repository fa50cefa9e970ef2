// Base64 texts through libsodium's constant-time coder.
#include <sodium.h>

#include <cstring>

#include "wincrypt.h"

namespace {
bool sodiumReady() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}
}  // namespace

extern "C" BOOL CryptBinaryToStringA(const BYTE *binary, DWORD binarySize, DWORD flags, LPSTR text, DWORD *size) {
  if (!size || (binarySize && !binary) || (flags & 0xFFFF) != CRYPT_STRING_BASE64 || !sodiumReady()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t need = sodium_base64_ENCODED_LEN(binarySize, sodium_base64_VARIANT_ORIGINAL);  // with the NUL
  if (!text) {
    *size = DWORD(need);
    return TRUE;
  }
  if (*size < need) {
    *size = DWORD(need);
    SetLastError(ERROR_MORE_DATA);
    return FALSE;
  }
  static const unsigned char none = 0;
  sodium_bin2base64(text, need, binarySize ? binary : &none, binarySize, sodium_base64_VARIANT_ORIGINAL);
  *size = DWORD(need - 1);
  return TRUE;
}

extern "C" BOOL CryptStringToBinaryA(LPCSTR text, DWORD textLength, DWORD flags, BYTE *binary, DWORD *size,
                                     DWORD *skip, DWORD *outFlags) {
  if (!text || !size || flags != CRYPT_STRING_BASE64 || !sodiumReady()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t len = textLength ? textLength : std::strlen(text);
  size_t cap = len / 4 * 3 + 3;
  unsigned char stackBuf[256];
  unsigned char *buf = cap <= sizeof stackBuf ? stackBuf : static_cast<unsigned char *>(LocalAlloc(LMEM_FIXED, cap));
  if (!buf) return FALSE;
  size_t got = 0;
  const char *end = nullptr;
  int bad = sodium_base642bin(buf, cap, text, len, nullptr, &got, &end, sodium_base64_VARIANT_ORIGINAL);
  BOOL ok = TRUE;
  if (bad || end != text + len) {
    SetLastError(ERROR_INVALID_DATA);
    ok = FALSE;
  } else if (!binary) {
    *size = DWORD(got);
  } else if (*size < got) {
    *size = DWORD(got);
    SetLastError(ERROR_MORE_DATA);
    ok = FALSE;
  } else {
    std::memcpy(binary, buf, got);
    *size = DWORD(got);
  }
  if (ok) {
    if (skip) *skip = 0;
    if (outFlags) *outFlags = CRYPT_STRING_BASE64;
  }
  if (buf != stackBuf) LocalFree(buf);
  return ok;
}
