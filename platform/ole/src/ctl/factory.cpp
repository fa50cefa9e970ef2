// Class factories, module objects and self-registration of control modules.
#include <afxctl.h>
#include <winreg.h>

#include <mutex>
#include <string>
#include <vector>

#include "kuser.h"

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)
IMPLEMENT_DYNAMIC(COleControlModule, CWinThread)

namespace {

std::mutex &factoriesLock() {
  static std::mutex m;
  return m;
}
std::vector<COleObjectFactory *> &factories() {
  static std::vector<COleObjectFactory *> v;
  return v;
}
std::vector<COleControlModule *> &modules() {
  static std::vector<COleControlModule *> v;
  return v;
}
template <class T>
void eraseFrom(std::vector<T *> &v, T *p) {
  for (auto it = v.begin(); it != v.end(); ++it)
    if (*it == p) {
      v.erase(it);
      return;
    }
}


std::string guidText(REFGUID g) {
  char s[39];
  StringFromGUID2(g, s, 39);
  return s;
}

// Writes the default value (or a named one) of HKEY_CLASSES_ROOT\key.
bool setValue(const std::string &key, const char *name, const std::string &value) {
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()), DWORD(value.size() + 1));
  RegCloseKey(k);
  return rc == ERROR_SUCCESS;
}
bool makeKey(const std::string &key) {
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(k);
  return true;
}

// Deletes a key of HKEY_CLASSES_ROOT with everything below it; a missing key is no failure.
bool deleteTree(const std::string &key) {
  HKEY k = nullptr;
  LONG rc = RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ | KEY_WRITE, &k);
  if (rc == ERROR_FILE_NOT_FOUND) return true;
  if (rc != ERROR_SUCCESS) return false;
  std::vector<std::string> children;
  char name[512];
  for (DWORD i = 0;; ++i) {
    DWORD n = sizeof name;
    if (RegEnumKeyExA(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, n);
  }
  RegCloseKey(k);
  bool ok = true;
  for (const auto &c : children) ok = deleteTree(key + "\\" + c) && ok;
  rc = RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
  return ok && (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND);
}

std::string modulePath(HINSTANCE module) {
  char path[4096];
  DWORD n = GetModuleFileNameA(module, path, sizeof path);
  if (n == 0 || n >= sizeof path) return "";
  return std::string(path, n);
}

bool moduleString(HINSTANCE module, UINT id, std::string &out) { return kuser::findString(module, id, out); }

}  // namespace

////////////////////////////////////////////////////////////////////////////
// COleObjectFactory

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
  INTERFACE_PART(COleObjectFactory, IID_IClassFactory, ClassFactory)
END_INTERFACE_MAP()

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass *runtimeClass, BOOL, LPCSTR progId)
    : m_clsid(clsid), m_pRuntimeClass(runtimeClass), m_lpszProgID(progId), m_hModule(AfxModuleFromAddress(this)) {
  m_xClassFactory.m_pThis = this;
  std::lock_guard<std::mutex> hold(factoriesLock());
  factories().push_back(this);
}

COleObjectFactory::~COleObjectFactory() {
  std::lock_guard<std::mutex> hold(factoriesLock());
  eraseFrom(factories(), this);
}

CCmdTarget *COleObjectFactory::OnCreateObject() {
  CObject *o = m_pRuntimeClass ? m_pRuntimeClass->CreateObject() : nullptr;
  auto *t = dynamic_cast<CCmdTarget *>(o);
  if (!t) delete o;
  return t;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL registering) {
  // A plain class: its ProgID and module.
  HINSTANCE module = m_hModule;
  if (!registering) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  std::string key = "CLSID\\" + guidText(m_clsid);
  std::string path = modulePath(module);
  if (path.empty() || !setValue(key + "\\InprocServer32", nullptr, path)) return FALSE;
  if (m_lpszProgID && *m_lpszProgID)
    return setValue(key + "\\ProgID", nullptr, m_lpszProgID) &&
           setValue(std::string(m_lpszProgID) + "\\CLSID", nullptr, guidText(m_clsid));
  return TRUE;
}

BOOL AFXAPI COleObjectFactory::UpdateRegistryAll(BOOL registering) {
  HINSTANCE module = AfxGetInstanceHandle();
  std::vector<COleObjectFactory *> mine;
  {
    std::lock_guard<std::mutex> hold(factoriesLock());
    for (COleObjectFactory *f : factories())
      if (f->m_hModule == module) mine.push_back(f);
  }
  BOOL ok = TRUE;
  for (COleObjectFactory *f : mine)
    if (!f->UpdateRegistry(registering)) ok = FALSE;
  return ok;
}

HRESULT COleObjectFactory::XClassFactory::QueryInterface(REFIID iid, void **object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *object = static_cast<IClassFactory *>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
// Factories are static objects of their module: their count never ends them.
ULONG COleObjectFactory::XClassFactory::AddRef() { return 2; }
ULONG COleObjectFactory::XClassFactory::Release() { return 1; }

HRESULT COleObjectFactory::XClassFactory::CreateInstance(IUnknown *outer, REFIID iid, void **object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  AFX_MODULE_SCOPE scope(m_pThis->m_hModule);
  CCmdTarget *t = nullptr;
  try {
    t = m_pThis->OnCreateObject();
  } catch (CException *e) {
    e->Delete();
    return E_OUTOFMEMORY;
  }
  if (!t) return E_OUTOFMEMORY;
  HRESULT hr = t->ExternalQueryInterface(&iid, object);
  t->InternalRelease();  // the caller's reference is the only one now (or none: deleted)
  return hr;
}

HRESULT COleObjectFactory::XClassFactory::LockServer(BOOL) { return S_OK; }

HRESULT AFXAPI AfxDllGetClassObject(HINSTANCE module, REFCLSID clsid, REFIID iid, LPVOID *object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (COleControlModule *m = AfxGetControlModule(module)) {
    static std::mutex initLock;
    std::lock_guard<std::mutex> hold(initLock);
    if (!m->m_bInitialized) {
      // The module's own initialisation, once, before its first object.
      m->m_bInitialized = TRUE;
      AFX_MODULE_SCOPE scope(module);
      m->InitInstance();
    }
  }
  std::lock_guard<std::mutex> hold(factoriesLock());
  for (COleObjectFactory *f : factories())
    if (f->m_hModule == module && f->m_clsid == clsid) return f->GetClassFactory()->QueryInterface(iid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AFXAPI AfxDllCanUnloadNow(HINSTANCE) { return S_FALSE; }

////////////////////////////////////////////////////////////////////////////
// Module objects

COleControlModule::COleControlModule() : m_hInstance(AfxModuleFromAddress(this)) {
  m_bAutoDelete = FALSE;
  std::lock_guard<std::mutex> hold(factoriesLock());
  modules().push_back(this);
}

COleControlModule::~COleControlModule() {
  std::lock_guard<std::mutex> hold(factoriesLock());
  eraseFrom(modules(), static_cast<COleControlModule *>(this));
}

BOOL COleControlModule::InitInstance() { return TRUE; }
int COleControlModule::ExitInstance() { return 0; }

COleControlModule *AFXAPI AfxGetControlModule(HINSTANCE module) {
  std::lock_guard<std::mutex> hold(factoriesLock());
  for (COleControlModule *m : modules())
    if (m->m_hInstance == module) return m;
  return nullptr;
}

////////////////////////////////////////////////////////////////////////////
// Self-registration

BOOL AFXAPI AfxOleRegisterTypeLib(HINSTANCE module, REFGUID tlid, LPCSTR fileName, LPCSTR helpDir) {
  if (!module) module = AfxGetInstanceHandle();
  const AFX_RESOURCE *r = AfxFindResource(module, MAKEINTRESOURCE(1), RT_TYPELIB);
  if (!r || !r->pData || r->nSize != sizeof(AFX_TYPELIB)) return FALSE;
  const auto *lib = static_cast<const AFX_TYPELIB *>(r->pData);
  if (lib->libid != tlid) return FALSE;
  std::string path = fileName ? std::string(fileName) : modulePath(module);
  if (path.empty()) return FALSE;
  std::string folder = helpDir ? std::string(helpDir) : path.substr(0, path.find_last_of('\\') + 1);
  char version[32];
  std::snprintf(version, sizeof version, "%u.%u", unsigned(lib->wVerMajor), unsigned(lib->wVerMinor));
  std::string key = "TypeLib\\" + guidText(tlid) + "\\" + version;
  if (!setValue(key, nullptr, lib->lpszName ? lib->lpszName : "") || !setValue(key + "\\0\\win32", nullptr, path) ||
      !setValue(key + "\\FLAGS", nullptr, "0") || !setValue(key + "\\HELPDIR", nullptr, folder))
    return FALSE;
  for (UINT i = 0; i < lib->nItems; ++i) {
    const AFX_TYPELIB_ITEM &it = lib->pItems[i];
    if (!it.piid) continue;
    std::string ik = "Interface\\" + guidText(*it.piid);
    if (!setValue(ik, nullptr, it.lpszName ? it.lpszName : "") ||
        !setValue(ik + "\\ProxyStubClsid32", nullptr, "{00020420-0000-0000-C000-000000000046}") ||
        !setValue(ik + "\\TypeLib", nullptr, guidText(tlid)) || !setValue(ik + "\\TypeLib", "Version", version))
      return FALSE;
  }
  return TRUE;
}

BOOL AFXAPI AfxOleUnregisterTypeLib(REFGUID tlid, WORD, WORD, LCID) {
  // The interfaces that name this library go with it.
  std::string lib = guidText(tlid);
  HKEY k = nullptr;
  std::vector<std::string> interfaces;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "Interface", 0, KEY_READ, &k) == ERROR_SUCCESS) {
    char name[128];
    for (DWORD i = 0;; ++i) {
      DWORD n = sizeof name;
      if (RegEnumKeyExA(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      HKEY t = nullptr;
      std::string sub = std::string(name, n) + "\\TypeLib";
      if (RegOpenKeyExA(k, sub.c_str(), 0, KEY_READ, &t) == ERROR_SUCCESS) {
        char v[64];
        DWORD type = 0, size = sizeof v - 1;
        if (RegQueryValueExA(t, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(v), &size) == ERROR_SUCCESS) {
          v[size] = 0;
          if (!strcasecmp(v, lib.c_str())) interfaces.emplace_back(name, n);
        }
        RegCloseKey(t);
      }
    }
    RegCloseKey(k);
  }
  bool ok = true;
  for (const auto &i : interfaces) ok = deleteTree("Interface\\" + i) && ok;
  return deleteTree("TypeLib\\" + lib) && ok;
}

BOOL AFXAPI AfxOleRegisterControlClass(HINSTANCE module, REFCLSID clsid, LPCSTR progId, UINT idTypeName,
                                       UINT idBitmap, int regFlags, DWORD miscStatus, REFGUID tlid, WORD verMajor,
                                       WORD verMinor) {
  if (!module) module = AfxGetInstanceHandle();
  std::string typeName;
  std::string path = modulePath(module);
  if (!moduleString(module, idTypeName, typeName) || path.empty()) return FALSE;
  std::string key = "CLSID\\" + guidText(clsid);
  char misc[16], version[32], bitmap[16];
  std::snprintf(misc, sizeof misc, "%u", unsigned(miscStatus));
  std::snprintf(version, sizeof version, "%u.%u", unsigned(verMajor), unsigned(verMinor));
  std::snprintf(bitmap, sizeof bitmap, "%u", idBitmap);
  bool ok = setValue(key, nullptr, typeName) && setValue(key + "\\InprocServer32", nullptr, path) &&
            setValue(key + "\\ToolboxBitmap32", nullptr, path + ", " + bitmap) && makeKey(key + "\\Control") &&
            setValue(key + "\\MiscStatus", nullptr, "0") && setValue(key + "\\MiscStatus\\1", nullptr, misc) &&
            setValue(key + "\\TypeLib", nullptr, guidText(tlid)) && setValue(key + "\\Version", nullptr, version);
  if (ok && (regFlags & afxRegApartmentThreading)) ok = setValue(key + "\\InprocServer32", "ThreadingModel", "Apartment");
  if (ok && (regFlags & afxRegFreeThreading)) ok = setValue(key + "\\InprocServer32", "ThreadingModel", "Free");
  if (ok && (regFlags & afxRegInsertable)) ok = makeKey(key + "\\Insertable");
  if (ok && progId && *progId) {
    ok = setValue(key + "\\ProgID", nullptr, progId) && setValue(progId, nullptr, typeName) &&
         setValue(std::string(progId) + "\\CLSID", nullptr, guidText(clsid));
    if (ok && (regFlags & afxRegInsertable)) ok = makeKey(std::string(progId) + "\\Insertable");
  }
  return ok;
}

BOOL AFXAPI AfxOleRegisterPropertyPageClass(HINSTANCE module, REFCLSID clsid, UINT idTypeName, int regFlags) {
  if (!module) module = AfxGetInstanceHandle();
  std::string typeName;
  std::string path = modulePath(module);
  if (!moduleString(module, idTypeName, typeName) || path.empty()) return FALSE;
  std::string key = "CLSID\\" + guidText(clsid);
  bool ok = setValue(key, nullptr, typeName) && setValue(key + "\\InprocServer32", nullptr, path);
  if (ok && (regFlags & afxRegApartmentThreading)) ok = setValue(key + "\\InprocServer32", "ThreadingModel", "Apartment");
  return ok;
}

BOOL AFXAPI AfxOleUnregisterClass(REFCLSID clsid, LPCSTR progId) {
  bool ok = deleteTree("CLSID\\" + guidText(clsid));
  if (progId && *progId) ok = deleteTree(progId) && ok;
  return ok;
}
