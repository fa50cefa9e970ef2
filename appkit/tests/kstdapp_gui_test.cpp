// Start-up of a console program, each case in a child process (this program
// run again) with a machine folder of its own: the missing Client Data Path,
// a path to a folder that does not exist, the refresh defaults and a setter's
// value read by the next process, and a node that cannot be created.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "keyring.h"
#include "kstdapp.h"
#include "kuser.h"
#include "zdnode.h"

// Allocation failure injection: the next allocation of this size made
// directly by the application's start-up throws.
static size_t g_failSize = 0;
static bool calledFromStartUp(void *ret) {
  Dl_info info;
  return dladdr(ret, &info) && info.dli_sname && strstr(info.dli_sname, "CKStdApp12InitInstance");
}
void *operator new(size_t n) {
  if (g_failSize && n == g_failSize && calledFromStartUp(__builtin_return_address(0))) {
    g_failSize = 0;
    throw std::bad_alloc();
  }
  if (void *p = malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { free(p); }
void operator delete(void *p, size_t) noexcept { free(p); }

namespace {

class CTestApp : public CKStdApp {
 public:
  CTestApp() : CKStdApp("KTEST") {}
};
CTestApp theApp;

std::string env(const char *name) {
  const char *v = getenv(name);
  return v ? v : "";
}

// Runs one case of StartupChild in a child process with a fresh machine folder
// (kept by the caller between two cases when given).
int runCase(const std::string &name, const std::string &dir) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("K_MACHINE_DIR", dir.c_str(), 1);
    setenv("K_STARTUP_CASE", name.c_str(), 1);
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = 0;
    std::string filter = "--gtest_filter=StartupChild.Run";
    execl(exe, exe, filter.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string freshDir() {
  char tmpl[] = "/tmp/kstdapp-XXXXXX";
  return mkdtemp(tmpl);
}

void setEventLog(const std::string &dir) {
  std::filesystem::create_directories(dir + "/log");
  HKEY k = nullptr;
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Event Logging", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                  nullptr);
  std::string path = dir + "/log";
  DWORD zero = 0, one = 1;
  RegSetValueExA(k, "Path", 0, REG_SZ, (const BYTE *)path.c_str(), DWORD(path.size()));
  RegSetValueExA(k, "Level", 0, REG_DWORD, (const BYTE *)&zero, 4);
  RegSetValueExA(k, "Enabled", 0, REG_DWORD, (const BYTE *)&one, 4);
  RegCloseKey(k);
}

void setClientDataPath(const char *path) { CKWritableKeyRing().WriteClientDataPath(path); }

std::string logText(const std::string &dir) { return ktest::readFile(dir + "/log/KTEST.LOG"); }

}  // namespace

// The child side: one case, chosen by K_STARTUP_CASE.
TEST(StartupChild, Run) {
  std::string which = env("K_STARTUP_CASE");
  if (which.empty()) GTEST_SKIP() << "run by the Startup tests";
  std::string dir = env("K_MACHINE_DIR");
  setEventLog(dir);
  std::vector<std::string> boxes;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT style) {
    boxes.push_back(text + "|" + std::to_string(style & MB_ICONMASK));
    return IDOK;
  });
  if (which == "empty") {
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(theApp.GetNode(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "No Client Data Path!\nYou must configure a client path at the following registry key:\n"
              "'HKEY_LOCAL_MACHINE\\Software\\Orvane\\Client Data Path'.\nEither re-install K or use the Registry "
              "Editor to manually\nconfigure your registry!|" +
                  std::to_string(MB_ICONSTOP));
  } else if (which == "missing") {
    setClientDataPath("C:\\no\\such\\folder");
    EXPECT_TRUE(theApp.InitInstance());
    EXPECT_NE(theApp.GetNode(), nullptr);
    EXPECT_EQ(theApp.GetRefreshOnActivate(), 1);
    EXPECT_EQ(theApp.GetAutoRefresh(), 1);
    EXPECT_EQ(theApp.GetDeltaMode(), 1);
    EXPECT_EQ(theApp.GetRefreshIntervalIndex(), 4);
    EXPECT_TRUE(boxes.empty());
    theApp.SetDeltaMode(0);
    theApp.SetRefreshIntervalIndex(2);
  } else if (which == "again") {
    EXPECT_TRUE(theApp.InitInstance());
    EXPECT_EQ(theApp.GetDeltaMode(), 0);
    EXPECT_EQ(theApp.GetRefreshIntervalIndex(), 2);
    EXPECT_EQ(theApp.GetAutoRefresh(), 1);
  } else if (which == "nomemory") {
    setClientDataPath("C:\\tmp");
    g_failSize = sizeof(CZdNodeConsole);
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(g_failSize, 0u);
    EXPECT_EQ(theApp.GetNode(), nullptr);
  }
}

TEST(Startup, CasesInChildProcesses) {
  if (!env("K_STARTUP_CASE").empty()) GTEST_SKIP();
  std::string empty = freshDir();
  EXPECT_EQ(runCase("empty", empty), 0);
  EXPECT_EQ(logText(empty).find("Obtained Client Data Path"), std::string::npos);

  std::string kept = freshDir();
  EXPECT_EQ(runCase("missing", kept), 0);
  EXPECT_NE(logText(kept).find("Obtained Client Data Path \"C:\\no\\such\\folder\" from Registry."), std::string::npos)
      << logText(kept);
  EXPECT_EQ(runCase("again", kept), 0);

  std::string failing = freshDir();
  EXPECT_EQ(runCase("nomemory", failing), 0);
  EXPECT_NE(logText(failing).find("Could not create Console Node.  Cannot Continue."), std::string::npos)
      << logText(failing);
  for (const std::string &d : {empty, kept, failing}) std::filesystem::remove_all(d);
}
