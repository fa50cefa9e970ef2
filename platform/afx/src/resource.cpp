// Module resource tables: registration by module, look-up by type and name.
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

struct Table {
  const AFX_MODULE_RESOURCES *owner;
  HINSTANCE module;
  const AFX_RESOURCE *entries;
  UINT count;
};

struct Registry {
  std::mutex lock;
  std::vector<Table> tables;  // in registration order
};

Registry &registry() {
  static Registry *r = new Registry;
  return *r;
}

std::atomic<HINSTANCE> g_resourceHandle{nullptr};

bool sameId(LPCSTR a, LPCSTR b) {
  if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
  return strcasecmp(a, b) == 0;
}

const AFX_RESOURCE *findIn(const std::vector<Table> &tables, HINSTANCE module, LPCSTR name, LPCSTR type) {
  // Later registrations replace earlier ones: search from the end.
  for (auto t = tables.rbegin(); t != tables.rend(); ++t) {
    if (t->module != module) continue;
    for (UINT i = t->count; i-- > 0;) {
      const AFX_RESOURCE &e = t->entries[i];
      if (sameId(e.lpszType, type) && sameId(e.lpszName, name)) return &e;
    }
  }
  return nullptr;
}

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
  Registry &r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  r.tables.push_back(Table{this, m_hModule, entries, entries ? count : 0});
}

AFX_MODULE_RESOURCES::~AFX_MODULE_RESOURCES() {
  Registry &r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  for (auto it = r.tables.begin(); it != r.tables.end();)
    it = it->owner == this ? r.tables.erase(it) : it + 1;
}

HINSTANCE AFXAPI AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }

HINSTANCE AFXAPI AfxGetResourceHandle() {
  HINSTANCE h = g_resourceHandle.load();
  return h ? h : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE module) { g_resourceHandle.store(module); }

const AFX_RESOURCE *AFXAPI AfxFindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  if (!module || !name || !type) return nullptr;
  Registry &r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  return findIn(r.tables, module, name, type);
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCSTR name, LPCSTR type) {
  if (!name || !type) return nullptr;
  HINSTANCE first = AfxGetResourceHandle();
  Registry &r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  if (findIn(r.tables, first, name, type)) return first;
  for (const Table &t : r.tables)
    if (t.module != first && findIn(r.tables, t.module, name, type)) return t.module;
  return nullptr;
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
