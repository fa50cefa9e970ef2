// Module resources: the framework files its tables in the USER level's module store.
#include <afx.h>

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
std::atomic<HINSTANCE> g_resourceHandle{nullptr};
}  // namespace

HINSTANCE AFXAPI AfxModuleFromAddress(const void *address) {
  Dl_info info;
  struct link_map *map = nullptr;
  if (!address || !dladdr1(address, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) || !map)
    return nullptr;
  // The program's link map is its handle (as GetModuleHandle(NULL) gives it);
  // a library's handle is the one the loader hands out for its file.
  HINSTANCE program = GetModuleHandleA(nullptr);
  struct link_map *programMap = nullptr;
  if (dlinfo(reinterpret_cast<void *>(program), RTLD_DI_LINKMAP, &programMap) == 0 && programMap == map)
    return program;
  if (!map->l_name || !*map->l_name) return nullptr;
  void *h = dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
  if (!h) return nullptr;
  dlclose(h);  // a look-up only: the module stays loaded by its own references
  return reinterpret_cast<HINSTANCE>(h);
}

AFX_MODULE_RESOURCES::AFX_MODULE_RESOURCES(const AFX_RESOURCE *entries, UINT count)
    : m_hModule(AfxModuleFromAddress(this)) {
  kuser::addRaw(this, m_hModule, entries, count);
}

AFX_MODULE_RESOURCES::~AFX_MODULE_RESOURCES() { kuser::removeRaw(this); }

// A module whose code runs now (AFX_MODULE_SCOPE, src/ole/cmdtarget.cpp) comes first.
HINSTANCE AFXAPI AfxGetModuleScope();

HINSTANCE AFXAPI AfxGetInstanceHandle() {
  if (HINSTANCE scope = AfxGetModuleScope()) return scope;
  return GetModuleHandleA(nullptr);
}

HINSTANCE AFXAPI AfxGetResourceHandle() {
  if (HINSTANCE scope = AfxGetModuleScope()) return scope;
  HINSTANCE h = g_resourceHandle.load();
  return h ? h : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE module) { g_resourceHandle.store(module); }

const AFX_RESOURCE *AFXAPI AfxFindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  return kuser::findRaw(module, name, type);
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCSTR name, LPCSTR type) {
  return kuser::findResourceModule(name, type, AfxGetResourceHandle());
}

int AFXAPI AfxLoadString(UINT id, LPSTR buf, UINT maxBuf) {
  if (!buf || maxBuf == 0) return 0;
  CString s;
  if (!s.LoadString(id)) {
    *buf = 0;
    return 0;
  }
  UINT n = std::min<UINT>(UINT(s.GetLength()), maxBuf - 1);
  memcpy(buf, static_cast<LPCSTR>(s), n);
  buf[n] = 0;
  return int(n);
}
