// The adapter keys follow the interfaces of a network namespace of the test's
// own (needs root): loopback only when nothing else is up, else the first
// interface that is up, with its own mask.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool run(std::vector<std::string> args) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string value(const std::string &path, const char *name) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
  char buf[64];
  DWORD size = sizeof buf;
  LONG rc = RegQueryValueExA(k, name, nullptr, nullptr, (BYTE *)buf, &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS ? std::string(buf, size) : "<no value>";
}

std::string firstAdapter() {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Adapters", 0, KEY_READ, &k))
    return "<no key>";
  char name[256];
  LONG rc = RegEnumKeyA(k, 0, name, sizeof name);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS ? name : "<none>";
}

const std::string kServices = "System\\CurrentControlSet\\Services\\";
const std::string kMulti = std::string("\0\0", 2);

}  // namespace

TEST(TcpipKeysInNamespace, FollowTheInterfaces) {
  if (geteuid() != 0 || unshare(CLONE_NEWNET) != 0) GTEST_SKIP() << "needs root for a network namespace";
  char tmpl[] = "/tmp/kreg-ns-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  setenv("K_MACHINE_DIR", dir.c_str(), 1);
  unsetenv("K_PLATFORM");

  ASSERT_TRUE(run({"ip", "link", "set", "lo", "up"}));
  EXPECT_EQ(firstAdapter(), "lo");
  EXPECT_EQ(value(kServices + "lo\\Parameters\\Tcpip", "IPAddress"), "127.0.0.1" + kMulti);
  EXPECT_EQ(value(kServices + "lo\\Parameters\\Tcpip", "SubnetMask"), "255.0.0.0" + kMulti);

  // a0 comes first but is down; b0 is up.
  ASSERT_TRUE(run({"ip", "link", "add", "a0", "type", "veth", "peer", "name", "a1"}));
  ASSERT_TRUE(run({"ip", "link", "add", "b0", "type", "veth", "peer", "name", "b1"}));
  ASSERT_TRUE(run({"ip", "addr", "add", "10.1.1.1/24", "dev", "a0"}));
  ASSERT_TRUE(run({"ip", "addr", "add", "10.9.8.7/22", "dev", "b0"}));
  ASSERT_TRUE(run({"ip", "link", "set", "b0", "up"}));
  EXPECT_EQ(firstAdapter(), "b0");
  EXPECT_EQ(value(kServices + "b0\\Parameters\\Tcpip", "IPAddress"), "10.9.8.7" + kMulti);
  EXPECT_EQ(value(kServices + "b0\\Parameters\\Tcpip", "SubnetMask"), "255.255.252.0" + kMulti);
  EXPECT_EQ(value(kServices + "lo\\Parameters\\Tcpip", "IPAddress"), "<no key>");

  // Read again at once when the interfaces change.
  ASSERT_TRUE(run({"ip", "link", "set", "a0", "up"}));
  EXPECT_EQ(firstAdapter(), "a0");
  setenv("K_PLATFORM", "95", 1);
  EXPECT_EQ(value(kServices + "Class\\NetTrans\\0000", "IPAddress"), std::string("10.1.1.1\0", 9));
  EXPECT_EQ(value(kServices + "Class\\NetTrans\\0000", "IPMask"), std::string("255.255.255.0\0", 14));

  unsetenv("K_PLATFORM");
  unsetenv("K_MACHINE_DIR");
  fs::remove_all(dir);
}
