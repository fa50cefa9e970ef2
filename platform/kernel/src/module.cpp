// Modules loaded by name: "NAME.DLL" or "NAME.OCX" is the library NAME.so,
// found without case in the program's folder, then in each folder of PATH.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <sstream>

#include "kfile.h"
#include "kpath.h"
#include "kplatform.h"

using namespace kplat;

namespace {

std::atomic<UINT> g_errorMode{0};

bool isFile(const std::string &p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Host file of a module name, or "" when no folder of the search holds it.
std::string findModule(const std::string &name) {
  const PathResolver &r = PathResolver::current();
  std::string n = name;
  if (n.find_first_of("\\/:") != std::string::npos) {
    // A path: the named folder only.
    uint32_t err = 0;
    std::string host = r.hostPath(n, &err);
    if (!host.empty() && isFile(host)) return host;
    std::string last = n.substr(n.find_last_of("\\/:") + 1);
    if (last.find('.') == std::string::npos) {
      host = r.hostPath(n + ".DLL", &err);
      if (!host.empty() && isFile(host)) return host;
    }
    return "";
  }
  if (n.find('.') == std::string::npos) n += ".DLL";
  std::vector<std::string> folders{programFolder()};
  const char *path = getenv("PATH");
  std::stringstream ss(path ? path : "");
  std::string f;
  while (std::getline(ss, f, ':'))
    if (!f.empty()) folders.push_back(normalHostPath(f));
  std::string so = moduleFileName(n);
  for (const auto &folder : folders) {
    std::string base = folder == "/" ? "/" : folder + "/";
    std::string e = findEntry(folder, so);
    if (!e.empty() && isFile(base + e)) return base + e;
    e = findEntry(folder, n);
    if (!e.empty() && isFile(base + e)) return base + e;
  }
  return "";
}

void *mainProgram() {
  static void *h = dlopen(nullptr, RTLD_NOW);
  return h;
}

}  // namespace

extern "C" {

HMODULE LoadLibraryExA(LPCSTR name, HANDLE, DWORD flags) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string file = findModule(name);
  if (file.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void *h = dlopen(file.c_str(), ((flags & DONT_RESOLVE_DLL_REFERENCES) ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
  if (!h) {
    const char *why = dlerror();
    // A dependency that cannot be found is a missing module; anything else is a bad image.
    bool missing = why && strstr(why, "cannot open shared object file");
    SetLastError(missing ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(h);
}

HMODULE LoadLibraryA(LPCSTR name) { return LoadLibraryExA(name, nullptr, 0); }

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!name || uintptr_t(name) < 0x10000) {
    // Entry points are bound by name only.
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void *h = module ? reinterpret_cast<void *>(module) : mainProgram();
  dlerror();
  void *p = dlsym(h, name);
  if (p && module) {
    // dlsym also searches the module's dependencies; an entry point must be
    // the module's own.
    struct link_map *own = nullptr, *def = nullptr;
    Dl_info info;
    if (dlinfo(h, RTLD_DI_LINKMAP, &own) != 0 ||
        !dladdr1(p, &info, reinterpret_cast<void **>(&def), RTLD_DL_LINKMAP) || def != own)
      p = nullptr;
  }
  if (!p) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(p);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module || dlclose(reinterpret_cast<void *>(module)) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return reinterpret_cast<HMODULE>(mainProgram());
  std::string file = findModule(name);
  void *h = file.empty() ? nullptr : dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The module stays loaded by its other references; this look-up adds none.
  dlclose(h);
  return reinterpret_cast<HMODULE>(h);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buf, DWORD size) {
  std::string host;
  if (!module || reinterpret_cast<void *>(module) == mainProgram()) {
    char p[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", p, sizeof p - 1);
    if (n > 0) host.assign(p, size_t(n));
  } else {
    struct link_map *lm = nullptr;
    if (dlinfo(reinterpret_cast<void *>(module), RTLD_DI_LINKMAP, &lm) == 0 && lm && lm->l_name)
      host = lm->l_name;
  }
  if (host.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string out = PathResolver::current().platformPath(normalHostPath(host));
  if (!buf || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (out.size() + 1 > size) {
    // Cut to the buffer, as the platform does.
    memcpy(buf, out.c_str(), size - 1);
    buf[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  memcpy(buf, out.c_str(), out.size() + 1);
  SetLastError(0);
  return DWORD(out.size());
}

UINT SetErrorMode(UINT mode) { return g_errorMode.exchange(mode); }

}  // extern "C"
