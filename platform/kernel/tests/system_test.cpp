#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <time.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "ktest.h"

namespace {

// Child mode "clock": real 300 ms measured on the scaled clock.
int child(const std::string &mode) {
  if (mode != "clock") return 99;
  ULONGLONG t0 = GetTickCount64();
  FILETIME f0, f1;
  GetSystemTimeAsFileTime(&f0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ULONGLONG t1 = GetTickCount64();
  GetSystemTimeAsFileTime(&f1);
  auto ft = [](const FILETIME &f) { return (uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  // A scaled Sleep takes a fraction of its real time.
  auto s0 = std::chrono::steady_clock::now();
  Sleep(1000);
  auto sleptMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s0).count();
  printf("%llu %llu %lld\n", (unsigned long long)(t1 - t0), (unsigned long long)((ft(f1) - ft(f0)) / 10000),
         (long long)sleptMs);
  return 0;
}
ktest::ChildMain childMain(child);

TEST(KernelClock, ScaleSpeedsTheChildsClock) {
  auto r = ktest::runChild(ktest::selfPath(), {"KTEST_CHILD=clock", "K_CLOCK_SCALE=20"});
  ASSERT_EQ(r.code, 0);
  unsigned long long ticks = 0, wall = 0;
  long long slept = 0;
  ASSERT_EQ(sscanf(r.out.c_str(), "%llu %llu %lld", &ticks, &wall, &slept), 3) << r.out;
  // 300 ms real are about 6 s on the scaled clock; bounds are loose on purpose.
  EXPECT_GT(ticks, 3000u);
  EXPECT_LT(ticks, 60000u);
  EXPECT_GT(wall, 3000u);
  EXPECT_LT(slept, 750);
  r = ktest::runChild(ktest::selfPath(), {"KTEST_CHILD=clock", "K_CLOCK_SCALE=1"});
  ASSERT_EQ(sscanf(r.out.c_str(), "%llu %llu %lld", &ticks, &wall, &slept), 3) << r.out;
  EXPECT_LT(ticks, 3000u);
  EXPECT_GE(slept, 950);
}

class KernelIdentity : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  void SetUp() override { setenv("K_MACHINE_DIR", dir.path.c_str(), 1); }
  void TearDown() override {
    unsetenv("K_PLATFORM");
    unsetenv("K_COMPUTERNAME");
  }
};

TEST_F(KernelIdentity, VersionFollowsThePlatformSetting) {
  struct utsname u;
  uname(&u);
  unsigned major = 0, minor = 0, patch = 0;
  sscanf(u.release, "%u.%u.%u", &major, &minor, &patch);
  struct {
    const char *setting;  // machine.conf line, or null for none
    DWORD platform, major, minor, build;
    DWORD version;
  } cases[] = {
      {nullptr, VER_PLATFORM_WIN32_NT, major, minor, patch, (patch << 16) | (minor << 8) | major},
      {"Platform=NT", VER_PLATFORM_WIN32_NT, major, minor, patch, (patch << 16) | (minor << 8) | major},
      {"platform = 95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0x040003B6, 0x83B60004},
      {"Platform=Win32s", VER_PLATFORM_WIN32s, 3, 10, 0, 0x80000A03},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "none");
    std::ofstream(dir / "machine.conf") << (c.setting ? c.setting : "") << "\n";
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwPlatformId, c.platform);
    EXPECT_EQ(v.dwMajorVersion, c.major);
    EXPECT_EQ(v.dwMinorVersion, c.minor);
    EXPECT_EQ(v.dwBuildNumber, c.build);
    EXPECT_EQ(GetVersion(), c.version);
  }
  setenv("K_PLATFORM", "NT", 1);  // the environment overrides the file
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExA(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  v.dwOSVersionInfoSize = 20;
  EXPECT_FALSE(GetVersionExA(&v));
}

TEST_F(KernelIdentity, ComputerAndUserNames) {
  char buf[64];
  DWORD n = sizeof buf;
  ASSERT_TRUE(GetComputerNameA(buf, &n));
  struct utsname u;
  uname(&u);
  std::string host = u.nodename;
  for (auto &c : host) c = char(toupper((unsigned char)c));
  EXPECT_EQ(std::string(buf), host.substr(0, 15));
  EXPECT_EQ(n, strlen(buf));
  std::ofstream(dir / "machine.conf") << "ComputerName=PC-ORACLE7\n";
  n = sizeof buf;
  ASSERT_TRUE(GetComputerNameA(buf, &n));
  EXPECT_STREQ(buf, "PC-ORACLE7");
  n = 4;
  EXPECT_FALSE(GetComputerNameA(buf, &n));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(n, 11u);

  n = sizeof buf;
  ASSERT_TRUE(GetUserNameA(buf, &n));
  EXPECT_EQ(n, strlen(buf) + 1);
  char user[64];
  DWORD un = sizeof user;
  EXPECT_EQ(WNetGetUserA(nullptr, user, &un), (DWORD)NO_ERROR);
  EXPECT_STREQ(user, buf);
  n = 1;
  EXPECT_FALSE(GetUserNameA(buf, &n));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST(KernelSystem, ProcessorAndMemory) {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  EXPECT_EQ(si.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
  EXPECT_EQ(si.dwProcessorType, (DWORD)PROCESSOR_INTEL_PENTIUM);
  EXPECT_EQ(si.dwNumberOfProcessors, (DWORD)sysconf(_SC_NPROCESSORS_ONLN));
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  int model = -1, stepping = -1;
  while (std::getline(in, line) && (model < 0 || stepping < 0)) {
    if (line.rfind("model\t", 0) == 0) model = atoi(line.c_str() + line.find(':') + 1);
    if (line.rfind("stepping\t", 0) == 0) stepping = atoi(line.c_str() + line.find(':') + 1);
  }
  if (model >= 0 && stepping >= 0) {
    EXPECT_EQ(si.wProcessorRevision, ((model & 0xFF) << 8) | (stepping & 0xFF));
  }

  // Memory against /proc/meminfo of the same moment: byte figures clamped to
  // 32 bits, the load from the unclamped values.
  auto meminfo = [] {
    std::map<std::string, uint64_t> m;
    std::ifstream in("/proc/meminfo");
    std::string k, unit;
    uint64_t v;
    while (in >> k >> v) {
      std::getline(in, unit);
      m[k.substr(0, k.size() - 1)] = v * 1024;
    }
    return m;
  };
  auto clamp = [](uint64_t v) { return std::min<uint64_t>(v, 0xFFFFFFFFull); };
  MEMORYSTATUS ms;
  std::map<std::string, uint64_t> before, after;
  for (int attempt = 0; attempt < 20; ++attempt) {
    before = meminfo();
    GlobalMemoryStatus(&ms);
    after = meminfo();
    if (before["MemAvailable"] == after["MemAvailable"] && before["SwapFree"] == after["SwapFree"]) break;
  }
  uint64_t total = after["MemTotal"], avail = after["MemAvailable"];
  EXPECT_EQ(ms.dwTotalPhys, clamp(total));
  EXPECT_EQ(ms.dwAvailPhys, clamp(avail));
  EXPECT_EQ(ms.dwMemoryLoad, DWORD((total - avail) * 100 / total));
  EXPECT_EQ(ms.dwTotalPageFile, clamp(after["SwapTotal"]));
  EXPECT_EQ(ms.dwAvailPageFile, clamp(after["SwapFree"]));
  EXPECT_EQ(ms.dwAvailVirtual, 0xFFFFFFFFu);
}

TEST(KernelStrings, FormatAndCopyAsThePlatform) {
  char out[1100];
  wsprintfA(out, "%ld|%lu|%d|%u", LONG(-5), ULONG(4000000000u), -7, 7u);
  EXPECT_STREQ(out, "-5|4000000000|-7|7");
  wsprintfA(out, "%08lX|%x|%#x|%hu|%hd", DWORD(0xBEEF), 255u, 255u, 70000u, 40000);
  EXPECT_STREQ(out, "0000BEEF|ff|0xff|4464|-25536");
  wsprintfA(out, "[%-5s][%5s][%.2s][%c]", "ab", "ab", "abcdef", 'z');
  EXPECT_STREQ(out, "[ab   ][   ab][ab][z]");
  wsprintfA(out, "%I64u %s %%", (unsigned long long)1 << 40, (const char *)nullptr);
  EXPECT_STREQ(out, "1099511627776 (null) %");
  std::string longText(2000, 'x');
  EXPECT_EQ(wsprintfA(out, "%s", longText.c_str()), 1023);  // the platform's limit

  char buf[8];
  EXPECT_STREQ(lstrcpynA(buf, "abcdefghij", sizeof buf), "abcdefg");
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenA("abc"), 3);
  EXPECT_EQ(lstrcmpiA("Node", "NODE"), 0);
  EXPECT_LT(lstrcmpiA("a", "B"), 0);
  EXPECT_GT(lstrcmpA("b", "a"), 0);
  EXPECT_FALSE(IsBadReadPtr(buf, 8));
  EXPECT_FALSE(IsBadWritePtr(reinterpret_cast<void *>(0x10), 8));  // probes read nothing
  EXPECT_TRUE(IsBadReadPtr(nullptr, 1));
}

}  // namespace
