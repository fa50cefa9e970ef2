// Registration helpers of the gauge control modules.
#include "kgaugemodule.h"

#include <winreg.h>

#include <string>

namespace {
bool setClassesValue(const std::string &key, const std::string &value) {
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()), DWORD(value.size() + 1));
  RegCloseKey(k);
  return rc == ERROR_SUCCESS;
}
}  // namespace

BOOL KGaugeRegisterPageProgID(REFCLSID clsid, LPCSTR progId, LPCSTR pageName) {
  if (!progId || !*progId) return FALSE;
  char id[64];
  StringFromGUID2(clsid, id, int(sizeof id));
  return setClassesValue(progId, pageName ? pageName : "") && setClassesValue(std::string(progId) + "\\CLSID", id) &&
         setClassesValue(std::string("CLSID\\") + id + "\\ProgID", progId);
}
