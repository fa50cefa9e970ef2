#include "roots.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "kplatform.h"
#include "perfdata.h"
#include "tcpip.h"
#include "winreg.h"

namespace kreg {

Identity platformIdentity() {
  std::string p = kplat::machineSetting("Platform", "NT");
  if (p == "95") return Identity::Win95;
  if (ciEqual(p, "WIN32S")) return Identity::Win32s;
  return Identity::NT;
}

std::string machineHivePath() { return kplat::machineDir() + "/hklm.hive"; }
std::string defaultUserHivePath() { return kplat::machineDir() + "/default.hive"; }
std::string userHivePath() { return kplat::userDir() + "/hkcu.hive"; }

std::string currentUserName() {
  struct passwd pw, *res = nullptr;
  char buf[4096];
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &res) == 0 && res && res->pw_name && *res->pw_name)
    return res->pw_name;
  const char *u = getenv("USER");
  return (u && *u) ? u : "user";
}

namespace {

std::mutex &tableMutex() {
  static std::mutex m;
  return m;
}
std::map<uintptr_t, RootFactory> &table() {
  static std::map<uintptr_t, RootFactory> t;
  return t;
}

std::shared_ptr<Provider> computed(HKEY root) {
  RootFactory f;
  {
    std::lock_guard<std::mutex> g(tableMutex());
    auto it = table().find(uintptr_t(root));
    if (it != table().end()) f = it->second;
  }
  return f ? f() : nullptr;
}

}  // namespace

void setComputedRoot(HKEY root, RootFactory factory) {
  std::lock_guard<std::mutex> g(tableMutex());
  if (factory)
    table()[uintptr_t(root)] = std::move(factory);
  else
    table().erase(uintptr_t(root));
}

bool isPredefined(HKEY h) {
  uintptr_t v = uintptr_t(h);
  return v >= uintptr_t(HKEY_CLASSES_ROOT) && v <= uintptr_t(HKEY_DYN_DATA);
}

LONG rootProvider(HKEY root, std::shared_ptr<Provider> &out) {
  out.reset();
  if (root == HKEY_LOCAL_MACHINE) {
    Identity id = platformIdentity();
    auto system = std::make_shared<OverlayProvider>(
        std::make_shared<HiveProvider>(hiveFor(machineHivePath())),
        std::make_shared<ComputedProvider>([id] { return systemKeys(id); }, "SYSTEM"));
    out = std::make_shared<OverlayProvider>(system,
                                            std::make_shared<ComputedProvider>([id] { return softwareKeys(id); }, "SOFTWARE"));
  } else if (root == HKEY_CURRENT_USER) {
    out = std::make_shared<HiveProvider>(hiveFor(userHivePath()));
  } else if (root == HKEY_CLASSES_ROOT) {
    out = std::make_shared<HiveProvider>(hiveFor(machineHivePath()), Path{"Software", "Classes"});
  } else if (root == HKEY_USERS) {
    auto users = std::make_shared<MountProvider>();
    users->mount(".DEFAULT", std::make_shared<HiveProvider>(hiveFor(defaultUserHivePath())));
    users->mount(currentUserName(), std::make_shared<HiveProvider>(hiveFor(userHivePath())));
    out = users;
  } else if (root == HKEY_DYN_DATA) {
    if (platformIdentity() != Identity::Win95) return ERROR_FILE_NOT_FOUND;
    out = computed(root);
    if (!out) out = std::make_shared<ComputedProvider>([] { return dynDataKeys(); });
  } else if (root == HKEY_PERFORMANCE_DATA) {
    out = computed(root);
    if (!out && platformIdentity() == Identity::NT) out = performanceProvider();
    if (!out) return ERROR_FILE_NOT_FOUND;
  } else if (root == HKEY_CURRENT_CONFIG) {
    return ERROR_FILE_NOT_FOUND;
  } else {
    return ERROR_INVALID_HANDLE;
  }
  return ERROR_SUCCESS;
}

}  // namespace kreg
