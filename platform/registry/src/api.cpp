// The registry functions: handles, access checks and the platform's buffer
// rules, over the providers of the predefined roots.
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "perfdata.h"
#include "provider.h"
#include "roots.h"
#include "windows.h"

namespace {

using kreg::Path;
using kreg::Provider;

struct OpenKey {
  std::shared_ptr<Provider> prov;
  Path path;
  REGSAM access = 0;
};

std::mutex g_mu;
std::unordered_map<uintptr_t, std::shared_ptr<OpenKey>> g_keys;
uintptr_t g_next = 0x1000;

constexpr DWORD kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericAll = 0x10000000u;

REGSAM normalise(REGSAM sam) {
  if (sam & (MAXIMUM_ALLOWED | kGenericAll)) sam |= KEY_ALL_ACCESS;
  if (sam & kGenericRead) sam |= KEY_READ;
  if (sam & kGenericWrite) sam |= KEY_WRITE;
  return sam;
}

LONG resolve(HKEY h, std::shared_ptr<OpenKey> &out) {
  if (kreg::isPredefined(h)) {
    auto k = std::make_shared<OpenKey>();
    LONG rc = kreg::rootProvider(h, k->prov);
    if (rc != ERROR_SUCCESS) return rc;
    k->access = KEY_ALL_ACCESS;
    out = std::move(k);
    return ERROR_SUCCESS;
  }
  std::lock_guard<std::mutex> g(g_mu);
  auto it = g_keys.find(uintptr_t(h));
  if (it == g_keys.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  return ERROR_SUCCESS;
}

HKEY newHandle(std::shared_ptr<OpenKey> k) {
  std::lock_guard<std::mutex> g(g_mu);
  uintptr_t id = g_next;
  g_next += 4;
  g_keys[id] = std::move(k);
  return reinterpret_cast<HKEY>(id);
}

// Splits "a\b\c" into its names; one trailing separator is allowed.
LONG parsePath(LPCSTR s, Path &out) {
  out.clear();
  if (!s || !*s) return ERROR_SUCCESS;
  std::string_view v(s);
  if (v.front() == '\\') return ERROR_BAD_PATHNAME;
  if (v.back() == '\\') v.remove_suffix(1);
  while (true) {
    size_t bs = v.find('\\');
    std::string_view name = v.substr(0, bs);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (name.size() > kreg::kMaxKeyName) return ERROR_INVALID_PARAMETER;
    out.emplace_back(name);
    if (bs == std::string_view::npos) break;
    v.remove_prefix(bs + 1);
  }
  if (out.size() > kreg::kMaxDepth) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

Path join(const Path &a, const Path &b) {
  Path p = a;
  p.insert(p.end(), b.begin(), b.end());
  return p;
}

// Copies a name with its NUL into a buffer of *cch characters.
LONG putName(const std::string &s, LPSTR buf, LPDWORD cch) {
  if (s.size() + 1 > *cch) return ERROR_MORE_DATA;
  memcpy(buf, s.data(), s.size());
  buf[s.size()] = 0;
  *cch = DWORD(s.size());
  return ERROR_SUCCESS;
}

// Copies data under the size-probe rules; nothing is added to the bytes.
LONG putData(const std::vector<uint8_t> &d, LPBYTE buf, LPDWORD cb) {
  if (!buf) {
    if (cb) *cb = DWORD(d.size());
    return ERROR_SUCCESS;
  }
  if (!cb) return ERROR_INVALID_PARAMETER;
  if (*cb < d.size()) {
    *cb = DWORD(d.size());
    return ERROR_MORE_DATA;
  }
  if (!d.empty()) memcpy(buf, d.data(), d.size());
  *cb = DWORD(d.size());
  return ERROR_SUCCESS;
}

void putTime(uint64_t t, PFILETIME ft) {
  if (!ft) return;
  ft->dwLowDateTime = DWORD(t);
  ft->dwHighDateTime = DWORD(t >> 32);
}

bool mayWrite(REGSAM a) { return a & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE); }

std::string ownName(const std::string &s) {
  std::string n = s;
  while (!n.empty() && n.front() == '\\') n.erase(0, 1);
  return n;
}

// The computer's own name as the platform reports it, or the host name.
bool isThisComputer(LPCSTR machine) {
  if (!machine || !*machine) return true;
  std::string want = ownName(machine);
  char name[256] = {};
  DWORD size = sizeof name;
  if (GetComputerNameA(name, &size) && kreg::ciEqual(want, std::string(name, size))) return true;
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return false;
  std::string full = host, shortName = full.substr(0, full.find('.'));
  return kreg::ciEqual(want, full) || kreg::ciEqual(want, shortName);
}

LONG openKey(HKEY hKey, LPCSTR sub, REGSAM sam, PHKEY out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  *out = nullptr;
  std::shared_ptr<OpenKey> parent;
  LONG rc = resolve(hKey, parent);
  if (rc != ERROR_SUCCESS) return rc;
  Path rel;
  if ((rc = parsePath(sub, rel)) != ERROR_SUCCESS) return rc;
  auto k = std::make_shared<OpenKey>();
  k->prov = parent->prov;
  k->path = join(parent->path, rel);
  k->access = normalise(sam);
  if ((rc = k->prov->exists(k->path)) != ERROR_SUCCESS) return rc;
  *out = newHandle(std::move(k));
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" {

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  return openKey(hKey, lpSubKey, samDesired, phkResult);
}

LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  if (!lpSubKey || !*lpSubKey) {
    std::shared_ptr<OpenKey> k;
    LONG rc = resolve(hKey, k);
    *phkResult = rc == ERROR_SUCCESS ? hKey : nullptr;
    return rc;
  }
  return openKey(hKey, lpSubKey, MAXIMUM_ALLOWED, phkResult);
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR lpClass, DWORD, REGSAM samDesired,
                     LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::shared_ptr<OpenKey> parent;
  LONG rc = resolve(hKey, parent);
  if (rc != ERROR_SUCCESS) return rc;
  Path rel;
  if ((rc = parsePath(lpSubKey, rel)) != ERROR_SUCCESS) return rc;
  auto k = std::make_shared<OpenKey>();
  k->prov = parent->prov;
  k->path = join(parent->path, rel);
  k->access = normalise(samDesired);
  bool created = false;
  rc = k->prov->exists(k->path);
  if (rc == ERROR_FILE_NOT_FOUND) {
    if (!(parent->access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    if (!parent->path.empty() && (rc = parent->prov->exists(parent->path)) != ERROR_SUCCESS)
      return rc == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : rc;
    rc = k->prov->createKey(k->path, lpClass ? lpClass : "", created);
  }
  if (rc != ERROR_SUCCESS) return rc;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = newHandle(std::move(k));
  return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  if (!lpSubKey || !*lpSubKey) return RegOpenKeyA(hKey, lpSubKey, phkResult);
  return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, phkResult,
                         nullptr);
}

LONG RegCloseKey(HKEY hKey) {
  if (kreg::isPredefined(hKey)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> g(g_mu);
  return g_keys.erase(uintptr_t(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  std::shared_ptr<OpenKey> k;
  LONG rc = resolve(hKey, k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  kreg::Value v;
  if ((rc = k->prov->queryValue(k->path, lpValueName ? lpValueName : "", v)) != ERROR_SUCCESS) return rc;
  if (lpType) *lpType = v.type;
  rc = putData(v.data, lpData, lpcbData);
  if (rc == ERROR_MORE_DATA) kreg::noteValueTooSmall();
  return rc;
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE *lpData, DWORD cbData) {
  std::shared_ptr<OpenKey> k;
  LONG rc = resolve(hKey, k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  kreg::Value v;
  v.name = lpValueName ? lpValueName : "";
  if (v.name.size() > kreg::kMaxValueName) return ERROR_INVALID_PARAMETER;
  v.type = dwType;
  if (cbData) v.data.assign(lpData, lpData + cbData);
  return k->prov->setValue(k->path, std::move(v));
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  std::shared_ptr<OpenKey> k;
  LONG rc = resolve(hKey, k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return k->prov->deleteValue(k->path, lpValueName ? lpValueName : "");
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  std::shared_ptr<OpenKey> k;
  LONG rc = resolve(hKey, k);
  if (rc != ERROR_SUCCESS) return rc;
  Path rel;
  if ((rc = parsePath(lpSubKey, rel)) != ERROR_SUCCESS) return rc;
  Path p = join(k->path, rel);
  if (p.empty()) return ERROR_ACCESS_DENIED;
  if (!mayWrite(k->access)) return ERROR_ACCESS_DENIED;
  return k->prov->deleteKey(p);
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  std::shared_ptr<OpenKey> k;
  LONG rc = resolve(hKey, k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k->access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  if (!lpName || !lpcchName || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
  kreg::KeyInfo info;
  if ((rc = k->prov->query(k->path, info)) != ERROR_SUCCESS) return rc;
  if (dwIndex >= info.subkeys.size()) return ERROR_NO_MORE_ITEMS;
  const kreg::SubkeyInfo &s = info.subkeys[dwIndex];
  if (lpClass && s.cls.size() + 1 > *lpcchClass) return ERROR_MORE_DATA;
  if ((rc = putName(s.name, lpName, lpcchName)) != ERROR_SUCCESS) return rc;
  if (lpClass) putName(s.cls, lpClass, lpcchClass);
  putTime(s.lastWrite, lpftLastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  DWORD cch = cchName;
  return RegEnumKeyExA(hKey, dwIndex, lpName, &cch, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                   LPBYTE lpData, LPDWORD lpcbData) {
  std::shared_ptr<OpenKey> k;
  LONG rc = resolve(hKey, k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  kreg::KeyInfo info;
  if ((rc = k->prov->query(k->path, info)) != ERROR_SUCCESS) return rc;
  if (dwIndex >= info.values.size()) return ERROR_NO_MORE_ITEMS;
  const kreg::Value &v = info.values[dwIndex];
  if ((rc = putName(v.name, lpValueName, lpcchValueName)) != ERROR_SUCCESS) return rc;
  if (lpType) *lpType = v.type;
  return putData(v.data, lpData, lpcbData);
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      PFILETIME lpftLastWriteTime) {
  std::shared_ptr<OpenKey> k;
  LONG rc = resolve(hKey, k);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (lpClass && !lpcchClass) return ERROR_INVALID_PARAMETER;
  kreg::KeyInfo info;
  if ((rc = k->prov->query(k->path, info)) != ERROR_SUCCESS) return rc;
  if (lpClass) {
    if (info.cls.size() + 1 > *lpcchClass) {
      *lpcchClass = DWORD(info.cls.size());
      return ERROR_MORE_DATA;
    }
    putName(info.cls, lpClass, lpcchClass);
  } else if (lpcchClass) {
    *lpcchClass = DWORD(info.cls.size());
  }
  size_t maxSub = 0, maxCls = 0, maxName = 0, maxData = 0;
  for (const auto &s : info.subkeys) {
    maxSub = std::max(maxSub, s.name.size());
    maxCls = std::max(maxCls, s.cls.size());
  }
  for (const auto &v : info.values) {
    maxName = std::max(maxName, v.name.size());
    maxData = std::max(maxData, v.data.size());
  }
  if (lpcSubKeys) *lpcSubKeys = DWORD(info.subkeys.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = DWORD(maxSub);
  if (lpcbMaxClassLen) *lpcbMaxClassLen = DWORD(maxCls);
  if (lpcValues) *lpcValues = DWORD(info.values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = DWORD(maxName);
  if (lpcbMaxValueLen) *lpcbMaxValueLen = DWORD(maxData);
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  putTime(info.lastWrite, lpftLastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY hKey) {
  // Every change is on disk when its call returns.
  std::shared_ptr<OpenKey> k;
  return resolve(hKey, k);
}

LONG RegConnectRegistryA(LPCSTR lpMachineName, HKEY hKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (!isThisComputer(lpMachineName)) return ERROR_BAD_NETPATH;
  if (!kreg::isPredefined(hKey)) return ERROR_INVALID_HANDLE;
  std::shared_ptr<OpenKey> root;
  LONG rc = resolve(hKey, root);
  if (rc != ERROR_SUCCESS) return rc;
  *phkResult = newHandle(std::move(root));
  return ERROR_SUCCESS;
}

}  // extern "C"
