// The entry points of a control module, linked into each module so that
// they are its own (the kernel binds a module's own entry points only).
#include <afxctl.h>

namespace {
const char marker = 0;
HINSTANCE thisModule() { return AfxModuleFromAddress(&marker); }
}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID *object) {
  return AfxDllGetClassObject(thisModule(), clsid, iid, object);
}

STDAPI DllCanUnloadNow() { return AfxDllCanUnloadNow(thisModule()); }
