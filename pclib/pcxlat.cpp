#include "pcxlat.h"

#include <winnetwk.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
bool isSeparator(char c) { return c == '\\' || c == '/'; }
void upper(char *text) {
  for (; *text; ++text) *text = char(toupper((unsigned char)*text));
}
}  // namespace

CPcXlatRedir::tagRESULT CPcXlatRedir::xlat(const char *path, char *out, unsigned size) {
  m_ulExtError = 0;
  if (!path || !out || size == 0) return xlatNoNetOrBadPath;
  size_t length = strlen(path);
  if (length > 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    if (length + 1 > size) return xlatMoreData;
    memcpy(out, path, length + 1);
    for (char *p = out; *p; ++p)
      if (*p == '/') *p = '\\';
    upper(out);
    return xlatOk;
  }
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full || strlen(full) < 2 || full[1] != ':') return xlatNoNetOrBadPath;
  upper(full);
  char drive[3] = {full[0], ':', 0};
  DWORD outSize = size;
  out[0] = 0;
  DWORD answer = WNetGetConnectionA(drive, out, &outSize);
  tagRESULT result;
  switch (answer) {
    case WN_SUCCESS: result = xlatOk; break;
    case ERROR_MORE_DATA: result = xlatMoreData; break;
    case ERROR_BAD_DEVICE: result = xlatBadDevice; break;
    case ERROR_CONNECTION_UNAVAIL: result = xlatConnectionUnavail; break;
    case ERROR_NO_NET_OR_BAD_PATH: result = xlatNoNetOrBadPath; break;
    case ERROR_EXTENDED_ERROR:
      result = xlatExtendedError;
      m_ulExtError = GetLastError();
      break;
    case ERROR_NO_NETWORK: result = xlatNoNetwork; break;
    case ERROR_NOT_CONNECTED: result = xlatNotConnected; break;
    default: result = xlatOk; break;
  }
  if (result == xlatNotConnected) {
    char root[4] = {full[0], ':', '\\', 0};
    UINT type = GetDriveTypeA(root);
    if (type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR) {
      if (size < 3) return xlatMoreData;
      snprintf(out, size, "%c:", full[0]);
      result = xlatLocalDrive;
    }
  } else if (result == xlatOk) {
    out[size - 1] = 0;
    if (out[0] != '\\') {
      size_t m = strlen(out);
      if (m + 3 > size) return xlatMoreData;
      memmove(out + 2, out, m + 1);
      out[0] = out[1] = '\\';
    }
    for (char *p = out; *p; ++p)
      if (*p == '/' || *p == ':') *p = '\\';
  }
  if (result == xlatOk || result == xlatLocalDrive) {
    const char *rest = full + 2;
    if (strlen(out) + strlen(rest) + 1 > size) return xlatMoreData;
    strcat(out, rest);
  }
  return result;
}
