// regsvr [/u] [/s] module...
//
// Loads each module (a name such as "SAMPLE.OCX", resolved by the module
// rule, or a path) and calls its DllRegisterServer (DllUnregisterServer with
// /u), which writes the module's classes into HKEY_CLASSES_ROOT of the
// machine folder (K_MACHINE_DIR).  /s prints only failures.
// Exit code: 0 all registered, 1 usage, 3 a module did not load, 4 a module
// has no such entry point, 5 an entry point reported a failure.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

typedef LONG HRESULT;
typedef HRESULT (*RegisterFn)();

int main(int argc, char **argv) {
  bool unregister = false, silent = false;
  std::vector<std::string> modules;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "/u" || a == "-u" || a == "/U") unregister = true;
    else if (a == "/s" || a == "-s" || a == "/S") silent = true;
    else if (!a.empty() && (a[0] == '/' && a.size() == 2)) {
      std::fprintf(stderr, "regsvr: unknown option %s\n", a.c_str());
      return 1;
    } else modules.push_back(a);
  }
  if (modules.empty()) {
    std::fprintf(stderr, "usage: regsvr [/u] [/s] module...\n");
    return 1;
  }
  const char *entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  int result = 0;
  for (const std::string &m : modules) {
    HMODULE h = LoadLibraryA(m.c_str());
    if (!h) {
      std::fprintf(stderr, "regsvr: %s could not be loaded (error %u)\n", m.c_str(), unsigned(GetLastError()));
      if (result == 0) result = 3;
      continue;
    }
    auto fn = reinterpret_cast<RegisterFn>(GetProcAddress(h, entry));
    if (!fn) {
      std::fprintf(stderr, "regsvr: %s has no %s entry point\n", m.c_str(), entry);
      if (result == 0) result = 4;
      continue;
    }
    HRESULT hr = fn();
    if (hr < 0) {
      std::fprintf(stderr, "regsvr: %s in %s failed, return code 0x%08X\n", entry, m.c_str(), unsigned(hr));
      if (result == 0) result = 5;
      continue;
    }
    if (!silent) std::printf("%s in %s succeeded\n", entry, m.c_str());
  }
  return result;
}
