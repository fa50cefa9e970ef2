// The node's TCP/IP adapter keys against the interfaces read here directly.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Expected {
  std::string name, address, mask;
  bool found = false;
};

// First IPv4 address of an up, non-loopback interface, else the first loopback one.
Expected expectedAdapter() {
  Expected first, loop;
  struct ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return first;
  for (auto *i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    char a[INET_ADDRSTRLEN], m[INET_ADDRSTRLEN] = "0.0.0.0";
    auto *sa = reinterpret_cast<sockaddr_in *>(i->ifa_addr);
    inet_ntop(AF_INET, &sa->sin_addr, a, sizeof a);
    if (i->ifa_netmask) inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(i->ifa_netmask)->sin_addr, m, sizeof m);
    bool isLoop = (i->ifa_flags & IFF_LOOPBACK) || (ntohl(sa->sin_addr.s_addr) >> 24) == 127;
    if (isLoop) {
      if (!loop.found) loop = {i->ifa_name, a, m, true};
    } else if ((i->ifa_flags & IFF_UP) && !first.found) {
      first = {i->ifa_name, a, m, true};
    }
  }
  freeifaddrs(list);
  return first.found ? first : loop;
}

class TcpipKeys : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kreg-ip-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("K_MACHINE_DIR", dir_.c_str(), 1);
    want_ = expectedAdapter();
    if (!want_.found) GTEST_SKIP() << "no IPv4 interface here";
  }
  void TearDown() override {
    unsetenv("K_MACHINE_DIR");
    unsetenv("K_PLATFORM");
    fs::remove_all(dir_);
  }
  static std::string read(HKEY k, const char *name, DWORD wantType) {
    char buf[256];
    DWORD size = sizeof buf, type = 0;
    EXPECT_EQ(RegQueryValueExA(k, name, nullptr, &type, (BYTE *)buf, &size), ERROR_SUCCESS) << name;
    EXPECT_EQ(type, wantType) << name;
    return std::string(buf, size);
  }
  std::string dir_;
  Expected want_;
};

}  // namespace

TEST_F(TcpipKeys, WindowsNtAdapterKeys) {
  // The lookup the node endpoint makes: the first adapter under NetBT, then its Tcpip parameters.
  HKEY adapters = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Adapters", 0, KEY_READ,
                          &adapters),
            ERROR_SUCCESS);
  char name[256];
  DWORD cch = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(adapters, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name, cch), want_.name);
  RegCloseKey(adapters);

  HKEY tcpip = nullptr;
  std::string path = "System\\CurrentControlSet\\Services\\" + std::string(name) + "\\Parameters\\Tcpip";
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &tcpip), ERROR_SUCCESS);
  EXPECT_EQ(read(tcpip, "EnableDHCP", REG_DWORD), std::string("\0\0\0\0", 4));
  EXPECT_EQ(read(tcpip, "IPAddress", REG_MULTI_SZ), want_.address + std::string("\0\0", 2));
  EXPECT_EQ(read(tcpip, "SubnetMask", REG_MULTI_SZ), want_.mask + std::string("\0\0", 2));
  RegCloseKey(tcpip);

  // Computed keys refuse writes; the stored keys around them do not.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &tcpip), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(tcpip, "IPAddress", 0, REG_MULTI_SZ, (const BYTE *)"1.2.3.4\0\0", 9), ERROR_ACCESS_DENIED);
  RegCloseKey(tcpip);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str()), ERROR_ACCESS_DENIED);
  HKEY netbt = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Linkage", 0, nullptr,
                            0, KEY_ALL_ACCESS, nullptr, &netbt, nullptr),
            ERROR_SUCCESS);
  DWORD one = 1;
  EXPECT_EQ(RegSetValueExA(netbt, "Bind", 0, REG_DWORD, (const BYTE *)&one, 4), ERROR_SUCCESS);
  RegCloseKey(netbt);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Parameters", 0,
                          KEY_ALL_ACCESS, &netbt),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(netbt, "EnableDNS", 0, REG_DWORD, (const BYTE *)&one, 4), ERROR_ACCESS_DENIED);
  RegCloseKey(netbt);
  HKEY services = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\NetBT", 0, KEY_READ, &services),
            ERROR_SUCCESS);
  DWORD nSub = 0;
  EXPECT_EQ(RegQueryInfoKeyA(services, nullptr, nullptr, nullptr, &nSub, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(nSub, 3u);  // Adapters and Parameters (computed), Linkage (stored)
  RegCloseKey(services);

  // Under NT there are no Windows 95 keys.
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class\\NetTrans", 0, KEY_READ, &k),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(TcpipKeys, Windows95NetTransKey) {
  setenv("K_PLATFORM", "95", 1);
  HKEY trans = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class\\NetTrans", 0, KEY_READ,
                          &trans),
            ERROR_SUCCESS);
  char name[32];
  ASSERT_EQ(RegEnumKeyA(trans, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "0000");
  EXPECT_EQ(RegEnumKeyA(trans, 1, name, sizeof name), ERROR_NO_MORE_ITEMS);
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(trans, name, 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(read(k, "IPAddress", REG_SZ), want_.address + std::string(1, '\0'));
  EXPECT_EQ(read(k, "IPMask", REG_SZ), want_.mask + std::string(1, '\0'));
  RegCloseKey(k);
  RegCloseKey(trans);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Adapters", 0, KEY_READ, &k),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(TcpipKeys, NeverLoopbackWhenAnotherAddressExists) {
  bool other = false;
  struct ifaddrs *list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  for (auto *i = list; i; i = i->ifa_next)
    if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && !(i->ifa_flags & IFF_LOOPBACK) && (i->ifa_flags & IFF_UP))
      other = true;
  freeifaddrs(list);
  HKEY k = nullptr;
  std::string path = "System\\CurrentControlSet\\Services\\" + want_.name + "\\Parameters\\Tcpip";
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
  std::string addr = read(k, "IPAddress", REG_MULTI_SZ);
  RegCloseKey(k);
  if (other) {
    EXPECT_NE(addr.rfind("127.", 0), 0u) << addr;
  }
  // Nothing of it is stored in the hive.
  EXPECT_FALSE(fs::exists(dir_ + "/hklm.hive"));
}
