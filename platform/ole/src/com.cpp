// Identifiers, and creation of registered in-process classes.
#include <objbase.h>
#include <olectl.h>
#include <winreg.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

extern "C" {

const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPropertyBag = {0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
// The container contract of this platform.
const IID IID_IAfxControl = {0x4B7A3C01, 0x5E2D, 0x4F60, {0x9A, 0x11, 0x6C, 0x2E, 0x0D, 0x41, 0x7B, 0x01}};
const IID IID_IAfxControlSite = {0x4B7A3C02, 0x5E2D, 0x4F60, {0x9A, 0x11, 0x6C, 0x2E, 0x0D, 0x41, 0x7B, 0x01}};

HRESULT CoInitialize(LPVOID) { return S_OK; }
void CoUninitialize() {}
HRESULT OleInitialize(LPVOID) { return S_OK; }
void OleUninitialize() {}
LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }
void CoTaskMemFree(LPVOID p) { std::free(p); }

int StringFromGUID2(REFGUID g, LPOLESTR out, int size) {
  char b[39];
  std::snprintf(b, sizeof b, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                g.Data4[5], g.Data4[6], g.Data4[7]);
  if (!out || size < 39) return 0;
  std::memcpy(out, b, 39);
  return 39;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR *out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc(39));
  if (!*out) return E_OUTOFMEMORY;
  StringFromGUID2(clsid, *out, 39);
  return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  // {8-4-4-4-12} hex digits, nothing else.
  static const char shape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (std::strlen(text) != 38) return CO_E_CLASSSTRING;
  for (int i = 0; i < 38; ++i) {
    if (shape[i] == 'X' ? !std::isxdigit((unsigned char)text[i]) : text[i] != shape[i]) return CO_E_CLASSSTRING;
  }
  auto hex = [&](int from, int n) {
    unsigned long v = 0;
    for (int i = 0; i < n; ++i) {
      char c = text[from + i];
      v = v * 16 + unsigned(std::isdigit((unsigned char)c) ? c - '0' : std::toupper((unsigned char)c) - 'A' + 10);
    }
    return v;
  };
  clsid->Data1 = uint32_t(hex(1, 8));
  clsid->Data2 = uint16_t(hex(10, 4));
  clsid->Data3 = uint16_t(hex(15, 4));
  clsid->Data4[0] = uint8_t(hex(20, 2));
  clsid->Data4[1] = uint8_t(hex(22, 2));
  for (int i = 0; i < 6; ++i) clsid->Data4[2 + i] = uint8_t(hex(25 + 2 * i, 2));
  return S_OK;
}

}  // extern "C"

namespace {

// The default value of HKEY_CLASSES_ROOT\<key>; empty when missing.
std::string classesValue(const std::string &key) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "";
  char buf[1024];
  DWORD type = 0, size = sizeof buf - 1;
  LONG rc = RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(buf), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return "";
  buf[size] = 0;
  return buf;
}

std::string clsidKey(REFCLSID clsid) {
  char s[39];
  StringFromGUID2(clsid, s, 39);
  return std::string("CLSID\\") + s;
}

// Modules loaded for classes stay loaded for the life of the process.
std::mutex g_lock;
std::map<std::string, HMODULE> g_modules;

}  // namespace

extern "C" {

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  if (!*progId || std::strchr(progId, '\\')) return CO_E_CLASSSTRING;
  std::string text = classesValue(std::string(progId) + "\\CLSID");
  if (text.empty() || FAILED(CLSIDFromString(text.c_str(), clsid))) return CO_E_CLASSSTRING;
  return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR *progId) {
  if (!progId) return E_INVALIDARG;
  *progId = nullptr;
  std::string p = classesValue(clsidKey(clsid) + "\\ProgID");
  if (p.empty()) return REGDB_E_CLASSNOTREG;
  *progId = static_cast<LPOLESTR>(CoTaskMemAlloc(p.size() + 1));
  if (!*progId) return E_OUTOFMEMORY;
  std::memcpy(*progId, p.c_str(), p.size() + 1);
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID iid, LPVOID *object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
  std::string path = classesValue(clsidKey(clsid) + "\\InprocServer32");
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  HMODULE module = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_modules.find(path);
    if (it != g_modules.end()) {
      module = it->second;
    } else {
      module = LoadLibraryA(path.c_str());
      if (!module) return CO_E_DLLNOTFOUND;
      g_modules[path] = module;
    }
  }
  auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  if (!get) return CO_E_ERRORINDLL;
  return get(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID *object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory *factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void **>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, object);
  factory->Release();
  return hr;
}

}  // extern "C"
