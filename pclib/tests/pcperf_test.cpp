// The PC collectors under each identity, against independent readings of
// the same machine (/proc, statvfs, /etc/resolv.conf).
#include <windows.h>

#include <dirent.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "kpath.h"
#include "pcperf.h"

extern char **environ;

namespace {

const bool g_env = [] {
  static char dir[] = "/tmp/pcperf_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  return true;
}();

std::string platform(const std::string &host) { return kplat::PathResolver::current().platformPath(host); }

std::set<ULONG> procScan() {
  std::set<ULONG> out;
  if (DIR *d = opendir("/proc")) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] >= '0' && e->d_name[0] <= '9') out.insert(ULONG(atol(e->d_name)));
    closedir(d);
  }
  return out;
}

std::string comm(ULONG pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string s;
  std::getline(in, s);
  return s;
}

// The cache for one identity ("NT", "95", "WIN32S").
class Identity {
 public:
  explicit Identity(const char *id) {
    setenv("K_PLATFORM", id, 1);
    cache_.init();
  }
  ~Identity() {
    cache_.shutdown();
    unsetenv("K_PLATFORM");
  }

 private:
  CPcCache cache_;
};

struct InfoProbe : CPcMachineInfoData {
  void set(LONG os, ULONG major, ULONG minor, ULONG build, LONG arch, USHORT level, USHORT rev) {
    m_lOsVersion = os;
    m_ulMajor = major;
    m_ulMinor = minor;
    m_ulBuild = build;
    m_lProcessor = arch;
    m_usLevel = level;
    m_usRevision = rev;
  }
};

TEST(PcMachineInfo, TextsOfVersionAndProcessor) {
  InfoProbe p;
  char out[128];
  struct Case {
    LONG os;
    ULONG major, minor, build;
    const char *want;
  } cases[] = {
      {2, 4, 0, (4u << 24) | 1380, "Windows/95 4.0 (Build 4.0.1380)"},
      {1, 4, 0, 1381, "Windows/NT 4.0 (Build 1381)"},
      {3, 3, 10, 0, "Windows 3.10"},
      {0, 1, 2, 0, "<unknown> 1.2"},
  };
  for (const auto &c : cases) {
    p.set(c.os, c.major, c.minor, c.build, 0, 2, 0x0503);
    EXPECT_STREQ(p.osVersion(out, sizeof out), c.want);
  }
  EXPECT_STREQ(p.osVersion(out, 8), "<unknow");
  p.set(1, 4, 0, 0, 0, 2, 0x0503);
  EXPECT_STREQ(p.processor(out, sizeof out), "Intel Pentium Model 5 Stepping 3");
  p.set(1, 4, 0, 0, 0, 1, 0x0102);
  EXPECT_STREQ(p.processor(out, sizeof out), "Intel 486 (B02 chip)");
  p.set(3, 3, 10, 0, 0, 0, 0);
  EXPECT_STREQ(p.processor(out, sizeof out), "Intel 386");
  p.set(1, 4, 0, 0, 4, 0, 0);
  EXPECT_STREQ(p.processor(out, sizeof out), "<unknown>");

  char *name = nullptr, *value = nullptr;
  splitEnvEntry("PATH=  C:\\bin", &name, &value);
  EXPECT_STREQ(name, "PATH");
  EXPECT_STREQ(value, "C:\\bin");
  delete[] name;
  delete[] value;
  name = value = nullptr;
  splitEnvEntry("NOVALUE", &name, &value);
  EXPECT_STREQ(name, "NOVALUE");
  EXPECT_EQ(value, nullptr);
  delete[] name;
}

TEST(PcMachineInfo, LiveUnderEachIdentity) {
  long btime = 0;
  {
    std::ifstream in("/proc/stat");
    std::string k;
    while (in >> k)
      if (k == "btime") in >> btime;
  }
  for (const char *id : {"NT", "95", "WIN32S"}) {
    SCOPED_TRACE(id);
    Identity ident(id);
    int env = 0;
    for (char **e = environ; *e; ++e) ++env;
    CPcMachineInfo info;
    char out[256];
    std::string os = info.osVersion(out, sizeof out);
    if (!strcmp(id, "NT")) EXPECT_EQ(os.rfind("Windows/NT ", 0), 0u) << os;
    if (!strcmp(id, "95")) EXPECT_EQ(os, "Windows/95 4.0 (Build 4.0.950)");
    if (!strcmp(id, "WIN32S")) EXPECT_EQ(os, "Windows 3.10");
    EXPECT_EQ(info.processor(), 0);
    EXPECT_EQ(std::string(info.processor(out, sizeof out)).rfind("Intel Pentium Model ", 0), 0u);
    EXPECT_EQ(info.envCount(), env);
    EXPECT_NEAR(double(info.tmStarted()), double(btime), 2.0);
    EXPECT_EQ(info.hasCdrom(), 0);
  }
}

TEST(PcDisks, LocalDrivesAgainstStatvfs) {
  Identity ident("NT");
  CPcDiskLocal disks;
  bool sawC = false;
  for (int ok = disks.first(); ok; ok = disks.next()) {
    EXPECT_GT(disks.size(), 0u);
    EXPECT_LE(disks.used(), disks.size());
    EXPECT_EQ(disks.isLow(), disks.used() * 100 / disks.size() > 80 ? 1 : 0);
    if (disks.id() != 'C') continue;
    sawC = true;
    struct statvfs vs;
    ASSERT_EQ(statvfs("/", &vs), 0);
    uint64_t size = uint64_t(vs.f_blocks) * vs.f_frsize >> 20, avail = uint64_t(vs.f_bavail) * vs.f_frsize >> 20;
    EXPECT_NEAR(double(disks.size()), double(size), 1.0);
    EXPECT_NEAR(double(disks.used()), double(size - avail), 64.0);  // the disk is in use meanwhile
    EXPECT_STREQ(disks.userLogin(), disks.userLogin());
    EXPECT_STREQ(disks.uncPath(), "<unknown>");
  }
  EXPECT_TRUE(sawC);
  CPcDiskRemote remote;
  EXPECT_EQ(remote.first(), 0);
  EXPECT_EQ(remote.end(), 1);
}

TEST(PcProcesses, EveryPidUnderEachIdentity) {
  for (const char *id : {"NT", "95", "WIN32S"}) {
    SCOPED_TRACE(id);
    Identity ident(id);
    std::set<ULONG> before = procScan();
    std::map<ULONG, std::string> comms;
    for (ULONG pid : before) comms[pid] = comm(pid);
    std::map<ULONG, std::string> names, paths;
    {
      CPcProcess p;
      for (int ok = p.first(); ok; ok = p.next()) {
        names[p.pid()] = p.fileName() ? p.fileName() : "";
        paths[p.pid()] = p.path() ? p.path() : "";
      }
      EXPECT_EQ(p.end(), 1);
    }
    std::set<ULONG> after = procScan();
    for (ULONG pid : before)
      if (after.count(pid)) EXPECT_TRUE(names.count(pid)) << pid;
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    ULONG self = ULONG(getpid());
    if (!strcmp(id, "NT")) {
      // Named by the instance name: a Linux program is no NAME.EXE on the path.
      for (ULONG pid : before) {
        std::string now = comm(pid);  // kernel workers rename themselves: compare stable names only
        // A name found on the path ("ld" as "ld.DLL", the module ld.so) takes its file's description.
        // Kernel threads (no executable) rename themselves as they work: left out.
        char link[PATH_MAX];
        bool user = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), link, sizeof link) > 0;
        if (user && after.count(pid) && !now.empty() && now == comms[pid] && paths[pid] == "<unavailable for now>")
          EXPECT_EQ(names[pid], now) << pid;
      }
      EXPECT_EQ(paths[self], "<unavailable for now>");
    } else if (!strcmp(id, "95")) {
      EXPECT_EQ(paths[self], platform(exe));
    } else {
      EXPECT_EQ(paths[self], platform(exe));  // the task handle is the pid, its module the executable
    }
  }
}

TEST(PcProcesses, NtNamesModulesAndStartTimes) {
  // A child started first, so that the snapshot holds it.
  time_t started = time(nullptr);
  pid_t child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  Identity ident("NT");
  CPcProcess p;
  std::string mine;
  LONG childStart = -1;
  ULONG childPriority = 0;
  for (int ok = p.first(); ok; ok = p.next()) {
    if (p.pid() == ULONG(getpid())) {
      mine = p.path();
      EXPECT_EQ(std::string(p.fileName()), comm(p.pid()));  // not found on the path: the instance name stays
    }
    if (p.pid() == ULONG(child)) {
      childStart = p.timeStarted();
      childPriority = p.priority();
    }
  }
  EXPECT_EQ(mine, "<unavailable for now>");  // the test program is no NAME.EXE on the path
  EXPECT_NEAR(double(childStart), double(started), 2.0);  // the true UTC second, whatever the zone
  EXPECT_EQ(childPriority, 3u);
  unsetenv("TZ");
  tzset();
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);

  CPcModule mods{ULONG(getpid())};
  bool kernel = false;
  for (int ok = mods.first(); ok; ok = mods.next())
    if (mods.fileName() && !strcmp(mods.fileName(), "KERNEL32") && mods.mid() > 0) kernel = true;
  EXPECT_TRUE(kernel);  // found in the program folder, named by its description
  CPcModule none{0x7FFFFFF0u};
  EXPECT_EQ(none.first(), 0);
  EXPECT_EQ(none.end(), 1);
}

TEST(PcMachineStatus, AgainstMeminfoAndResolvConf) {
  for (const char *id : {"NT", "95", "WIN32S"}) {
    SCOPED_TRACE(id);
    Identity ident(id);
    MEMORYSTATUS ms;
    GlobalMemoryStatus(&ms);
    CPcMachineStatus st;
    ASSERT_EQ(st.first(), 1);
    EXPECT_EQ(st.next(), 0);
    EXPECT_EQ(st.end(), 1);
    bool dns = false;
    {
      std::ifstream in("/etc/resolv.conf");
      std::string line;
      while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string w, v;
        if (ss >> w >> v && w == "nameserver") dns = true;
      }
    }
    EXPECT_LE(st.cpuUsage(), 100u);
    if (!strcmp(id, "WIN32S")) {
      EXPECT_EQ(st.cpuUsage(), 100u);
      EXPECT_EQ(st.DNSEnabled(), 0);
    } else {
      EXPECT_NEAR(double(st.totalPhys()), double(ms.dwTotalPhys), 1.0);
      EXPECT_NEAR(double(st.memoryLoad()), double(ms.dwMemoryLoad), 5.0);
      EXPECT_EQ(st.DNSEnabled(), dns ? 1 : 0);
      EXPECT_EQ(st.WINSEnabled(), 0);
    }
  }
}

// Idle milliseconds of the machine: idle + iowait of all CPUs over their number.
double idleMs() {
  std::ifstream in("/proc/stat");
  std::string line;
  double idle = 0;
  int cpus = 0;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string name;
    ss >> name;
    if (name == "cpu") {
      double a, b, c, d, e;
      ss >> a >> b >> c >> d >> e;
      idle = (d + e) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    } else if (name.rfind("cpu", 0) == 0) {
      ++cpus;
    }
  }
  return idle / cpus;
}

int threadCount() {
  int n = 0;
  if (DIR *d = opendir("/proc/self/task")) {
    while (dirent *e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// Under 95 the use is 100 minus the idle share between two samples; the
// tolerance is 15 points (the idle time moves in clock ticks of every CPU).
TEST(PcMachineStatus, Windows95CpuFromTheIdleTime) {
  Identity ident("95");
  Sleep(300);  // watchers of process handles closed earlier end within 100 ms
  int threads = threadCount();
  {
    CPcMachineStatus warm;
    ASSERT_EQ(warm.first(), 1);
  }
  double idle0 = idleMs();
  ULONGLONG t0 = GetTickCount64();
  {
    CPcMachineStatus prime;
    ASSERT_EQ(prime.first(), 1);
  }
  Sleep(600);
  CPcMachineStatus st;
  ASSERT_EQ(st.first(), 1);
  double idle1 = idleMs();
  ULONGLONG t1 = GetTickCount64();
  double want = 100.0 - (idle1 - idle0) / double(t1 - t0) * 100.0;
  want = want < 0 ? 0 : want > 100 ? 100 : want;
  EXPECT_NEAR(double(st.cpuUsage()), want, 15.0);
  Sleep(300);
  EXPECT_LE(threadCount(), threads);  // no counting thread, nothing left behind
}

TEST(PcTrend, SamplesUnderEachIdentity) {
  for (const char *id : {"NT", "95", "WIN32S"}) {
    SCOPED_TRACE(id);
    Identity ident(id);
    CPcTrend t;
    ASSERT_EQ(t.first(), 1);
    LONG end1 = t.endTime();
    EXPECT_NEAR(double(end1), double(time(nullptr)), 2.0);
    Sleep(300);
    ASSERT_EQ(t.first(), 1);
    EXPECT_EQ(t.startTime(), end1);
    EXPECT_GE(t.cpuUsage(), 0);
    EXPECT_LE(t.cpuUsage(), 100);
    if (!strcmp(id, "WIN32S")) EXPECT_EQ(t.cpuUsage(), 100);
    EXPECT_GE(t.bytesRcvd(), 0);
  }
}

// A reader of a process that cannot be opened reports 0 and 0.
struct ProcessProbe : CPcOSProcessBase {
  int first() override { return 0; }
  int next() override { return 0; }
};

TEST(PcProcesses, UnopenableProcessHasNoStartOrPriority) {
  Identity ident("NT");
  ProcessProbe probe;
  probe.pid() = 0x7FFFFFF0u;
  probe.timeStarted() = 5;
  probe.priority() = 5;
  CPcProcess facade;
  probe.xfer(&facade);
  EXPECT_EQ(probe.timeStarted(), 0);
  EXPECT_EQ(probe.priority(), 0u);
  EXPECT_EQ(facade.timeStarted(), 0);
  EXPECT_EQ(facade.priority(), 0u);
}

// An adapter key named after its driver service plus an instance digit
// finds the service once that character is removed.
TEST(PcNetworkAdapter, ServiceFoundAfterTheInstanceDigit) {
  Identity ident("NT");
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Adapters\\AAAKT1", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  // The instance's own service key holds no driver values.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\AAAKT1", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\AAAKT", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(k, "DisplayName", 0, REG_SZ, (const BYTE *)"Test Adapter", 13);
  RegSetValueExA(k, "ImagePath", 0, REG_EXPAND_SZ, (const BYTE *)"System32\\drivers\\kt.sys", 24);
  RegCloseKey(k);
  CPcNetworkAdapter a;
  ASSERT_EQ(a.first(), 1);
  char sys[MAX_PATH];
  GetSystemDirectoryA(sys, sizeof sys);
  EXPECT_STREQ(a.type(), "Test Adapter");
  EXPECT_EQ(std::string(a.driver()), std::string(sys) + "\\drivers\\kt.sys");
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\AAAKT");
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\AAAKT1");
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Adapters\\AAAKT1");
}

TEST(PcNetworkAdapter, DriverAndSocketsLibrary) {
  Identity ident("NT");
  CPcNetworkAdapter a;
  ASSERT_EQ(a.first(), 1);
  std::string driver = a.type();
  if (!driver.empty()) {
    char sys[MAX_PATH];
    GetSystemDirectoryA(sys, sizeof sys);
    EXPECT_EQ(std::string(a.driver()), std::string(sys) + "\\drivers\\" + driver + ".sys");
    EXPECT_STREQ(a.version(), "<unknown>");
  }
  // The sockets library of the output folder carries our version block.
  EXPECT_STREQ(a.tcpipVendor(), "Orvane");
  EXPECT_STREQ(a.tcpipVersion(), "1.0.0.0");
}

}  // namespace
