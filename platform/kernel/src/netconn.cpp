#include <cctype>
#include <cstring>

#include "kpath.h"
#include "windows.h"
#include "winnetwk.h"

using namespace kplat;

namespace {
DWORD answer(const std::string &text, LPSTR buf, LPDWORD size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  if (!buf || *size < text.size() + 1) {
    *size = DWORD(text.size() + 1);
    return ERROR_MORE_DATA;
  }
  memcpy(buf, text.c_str(), text.size() + 1);
  return NO_ERROR;
}
}  // namespace

extern "C" {

DWORD WNetGetConnectionA(LPCSTR local, LPSTR remote, LPDWORD size) {
  if (!local || strlen(local) != 2 || !std::isalpha((unsigned char)local[0]) || local[1] != ':')
    return ERROR_BAD_DEVICE;
  const Drive *d = PathResolver::current().drive(local[0]);
  if (!d) return ERROR_BAD_DEVICE;
  if (d->remote.empty()) return ERROR_NOT_CONNECTED;
  return answer(d->remote, remote, size);
}

DWORD WNetGetUserA(LPCSTR, LPSTR user, LPDWORD size) {
  char name[256];
  DWORD n = sizeof name;
  if (!GetUserNameA(name, &n)) return GetLastError();
  return answer(name, user, size);
}

}  // extern "C"
