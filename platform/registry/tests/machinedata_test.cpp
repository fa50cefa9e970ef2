// Data computed from the machine on read: the performance data block, its
// counter titles, the dynamic statistics of Windows 95 and the machine keys
// of HKEY_LOCAL_MACHINE, each against an independent reading.
#include <dirent.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <unistd.h>
#include <windows.h>
#include <winperf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "../src/perfdata.h"
#include "kpath.h"
#include "perfblock.h"

namespace fs = std::filesystem;

namespace {

std::set<DWORD> procScan() {
  std::set<DWORD> out;
  if (DIR *d = opendir("/proc")) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] >= '0' && e->d_name[0] <= '9') out.insert(DWORD(atol(e->d_name)));
    closedir(d);
  }
  return out;
}

std::string comm(DWORD pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string s;
  std::getline(in, s);
  return s;
}

// Idle plus iowait of all CPUs over their number, 100 ns.
uint64_t idleNow() {
  std::ifstream in("/proc/stat");
  std::string line;
  uint64_t idle = 0;
  unsigned cpus = 0;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string name;
    ss >> name;
    if (name == "cpu") {
      uint64_t a, b, c, d, e;
      ss >> a >> b >> c >> d >> e;
      idle = d + e;
    } else if (name.rfind("cpu", 0) == 0) {
      ++cpus;
    }
  }
  return idle * (10000000 / uint64_t(sysconf(_SC_CLK_TCK))) / cpus;
}

std::vector<std::string> swapLines() {
  std::vector<std::string> out;
  std::ifstream in("/proc/swaps");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(line);
  return out;
}

std::string value(HKEY root, const std::string &path, const char *name, DWORD *type = nullptr) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
  char buf[1024];
  DWORD size = sizeof buf, t = 0;
  LONG rc = RegQueryValueExA(k, name, nullptr, &t, (BYTE *)buf, &size);
  RegCloseKey(k);
  if (type) *type = t;
  return rc == ERROR_SUCCESS ? std::string(buf, size) : "<no value>";
}

DWORD dwordOf(const std::string &s) {
  DWORD d = 0;
  if (s.size() == 4) memcpy(&d, s.data(), 4);
  return d;
}

bool resolvConfHasServer() {
  std::ifstream in("/etc/resolv.conf");
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string w, v;
    if (ss >> w >> v && w == "nameserver") return true;
  }
  return false;
}

class MachineData : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kreg-perf-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("K_MACHINE_DIR", dir_.c_str(), 1);
    unsetenv("K_PLATFORM");
  }
  void TearDown() override {
    unsetenv("K_PLATFORM");
    fs::remove_all(dir_);
  }
  std::string dir_;
};

}  // namespace

// The block's bytes follow the layout table exactly.
TEST(PerfBlock, GoldenHeaderBytes) {
  kreg::PerfReadings r;
  r.systemName = "PC7";
  r.perfTime = 0x0102030405060708;
  r.fileTime = 134429760000000000ull + 10000000ull * 3723 + 40000;  // 2026-12-29 01:02:03.004 UTC
  r.idle100ns = 0x1122334455667788ull;
  std::vector<uint8_t> b = kreg::perfBlock({2}, r);
  std::vector<uint8_t> want(216, 0);
  auto u16 = [&](size_t at, uint16_t v) { memcpy(&want[at], &v, 2); };
  auto u32 = [&](size_t at, uint32_t v) { memcpy(&want[at], &v, 4); };
  auto u64 = [&](size_t at, uint64_t v) { memcpy(&want[at], &v, 8); };
  const char *sig = "PERF";
  for (int i = 0; i < 4; ++i) u16(2 * size_t(i), uint16_t(sig[i]));
  u32(8, 1), u32(12, 1), u32(16, 1), u32(20, 216), u32(24, 96), u32(28, 1), u32(32, 230);
  const uint16_t st[8] = {2026, 12, 2, 29, 1, 2, 3, 4};
  for (int i = 0; i < 8; ++i) u16(36 + 2 * size_t(i), st[i]);
  u64(56, r.perfTime), u64(64, 10000000), u64(72, r.fileTime), u32(80, 8), u32(84, 88);
  u16(88, 'P'), u16(90, 'C'), u16(92, '7');
  // System: definition, one counter, the counter block of an object without instances.
  u32(96, 120), u32(100, 104), u32(104, 64), u32(108, 2), u32(116, 3), u32(124, 100), u32(128, 1), u32(132, 0);
  u32(136, 0xFFFFFFFFu), u64(144, r.perfTime), u64(152, 10000000);
  u32(160, 40), u32(164, 240), u32(172, 241), u32(184, 100), u32(188, PERF_100NSEC_TIMER_INV), u32(192, 8),
      u32(196, 8);
  u32(200, 16), u64(208, r.idle100ns);
  EXPECT_EQ(b, want);
}

TEST(PerfBlock, InstancesAndTheirParents) {
  kreg::PerfReadings r;
  r.processes = {{7, "init", {"init", "libc.so.6"}}, {42, "agent", {"agent"}}};
  r.swaps = {{"C:\\swapfile", 1000, 250}};
  r.rxBytes = 5000000000ull;
  r.txBytes = 7;
  auto objs = perftest::objects(kreg::perfBlock({230, 740, 786, 700, 502, 1104, 9999}, r));
  ASSERT_EQ(objs.size(), 5u);  // in the order asked; Netware and unknown ones left out
  EXPECT_EQ(objs[0].type->ObjectNameTitleIndex, 230u);
  std::vector<std::pair<std::string, uint64_t>> procs;
  for (const auto &in : objs[0].instances) procs.push_back({in.name, objs[0].value(in.counters, 784)});
  EXPECT_EQ(procs, (std::vector<std::pair<std::string, uint64_t>>{{"Idle", 0}, {"init", 7}, {"agent", 42}, {"_Total", 0}}));
  ASSERT_EQ(objs[1].instances.size(), 3u);
  EXPECT_EQ(objs[1].instances[1].name, "libc.so.6");
  EXPECT_EQ(objs[1].instances[1].parentTitle, 786u);
  EXPECT_EQ(objs[1].instances[1].parentInstance, 0u);
  EXPECT_EQ(objs[1].instances[2].parentInstance, 1u);
  EXPECT_EQ(objs[2].value(objs[2].instances[1].counters, 784), 42u);
  // "% Usage": the fraction, then its base.
  const uint8_t *usage = objs[3].instances[0].counters + objs[3].counter(702)->CounterOffset;
  DWORD num, base;
  memcpy(&num, usage, 4);
  memcpy(&base, usage + 4, 4);
  EXPECT_EQ(num, 250u);
  EXPECT_EQ(base, 1000u);
  EXPECT_EQ(objs[4].instances[0].name, "Total");
  EXPECT_EQ(objs[4].value(objs[4].instances[0].counters, 264), 5000000000ull);
  EXPECT_EQ(objs[4].value(objs[4].instances[0].counters, 506), 7u);
}

TEST_F(MachineData, CounterTitlesAtTheirIndexes) {
  std::vector<char> text(8192);
  DWORD size = DWORD(text.size()), type = 0;
  ASSERT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "Counter 009", nullptr, &type, (BYTE *)text.data(), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_MULTI_SZ);
  std::map<std::string, DWORD> titles;
  for (const char *p = text.data(); *p;) {
    DWORD index = DWORD(atol(p));
    p += strlen(p) + 1;
    EXPECT_TRUE(titles.emplace(p, index).second) << p;
    p += strlen(p) + 1;
  }
  const std::map<std::string, DWORD> want = {
      {"System", 2}, {"Process", 230}, {"Thread", 232}, {"% Total Processor Time", 240},
      {"Bytes Received/sec", 264}, {"NBT Connection", 502}, {"Bytes Sent/sec", 506}, {"Thread Count", 680},
      {"Paging File", 700}, {"% Usage", 702}, {"Image", 740}, {"ID Process", 784},
      {"Process Address Space", 786}, {"NWLink IPX", 1100}, {"Connections Open", 1102},
      {"Client Service for Netware", 1104}, {"Bytes Transmitted/sec", 1106}};
  EXPECT_EQ(titles, want);
  std::string perflib = "software\\microsoft\\windows nt\\currentversion\\perflib";
  EXPECT_EQ(dwordOf(value(HKEY_LOCAL_MACHINE, perflib, "Last Counter")), 1106u);
  EXPECT_EQ(value(HKEY_LOCAL_MACHINE, perflib, "Version").size(), 4u);
  setenv("K_PLATFORM", "95", 1);
  EXPECT_EQ(value(HKEY_LOCAL_MACHINE, perflib, "Version"), "<no key>");
}

TEST_F(MachineData, ProcessBlockAgainstProc) {
  std::set<DWORD> before = procScan();
  auto block = perftest::query("230");
  std::set<DWORD> after = procScan();
  ASSERT_FALSE(block.empty());
  auto objs = perftest::objects(block);
  ASSERT_EQ(objs.size(), 1u);
  std::map<DWORD, std::string> listed;
  for (const auto &in : objs[0].instances) listed[DWORD(objs[0].value(in.counters, 784))] = in.name;
  for (DWORD pid : before) {
    if (after.count(pid)) EXPECT_TRUE(listed.count(pid)) << pid;
  }
  EXPECT_EQ(listed[DWORD(getpid())], comm(DWORD(getpid())));
  EXPECT_EQ(objs[0].instances.front().name, "Idle");
  EXPECT_EQ(objs[0].instances.back().name, "_Total");

  // Modules: the objects in the order asked, our images under our address space.
  objs = perftest::objects(perftest::query("230 740 786"));
  ASSERT_EQ(objs.size(), 3u);
  EXPECT_EQ(objs[1].type->ObjectNameTitleIndex, 740u);
  const auto &space = objs[2];
  DWORD mine = ~0u;
  for (DWORD i = 0; i < space.instances.size(); ++i)
    if (space.value(space.instances[i].counters, 784) == DWORD(getpid())) mine = i;
  ASSERT_NE(mine, ~0u);
  std::set<std::string> images;
  for (const auto &in : objs[1].instances)
    if (in.parentTitle == 786 && in.parentInstance == mine) images.insert(in.name);
  EXPECT_TRUE(images.count("ADVAPI32.so"));
  EXPECT_TRUE(images.count("KERNEL32.so"));
}

TEST_F(MachineData, SystemPagingAndNetworkAgainstTheirSources) {
  timespec t0, t1;
  uint64_t idle0 = idleNow();
  clock_gettime(CLOCK_MONOTONIC, &t0);
  uint64_t rx0, tx0, rx1, tx1;
  perftest::sysBytes(rx0, tx0);
  auto block = perftest::query("2 700 502 1104");
  perftest::sysBytes(rx1, tx1);
  clock_gettime(CLOCK_MONOTONIC, &t1);
  uint64_t idle1 = idleNow();
  auto objs = perftest::objects(block);
  ASSERT_EQ(objs.size(), 3u);
  const auto &sys = objs[0];
  EXPECT_EQ(sys.type->NumInstances, PERF_NO_INSTANCES);
  uint64_t idle = sys.value(sys.single, 240);
  EXPECT_GE(idle, idle0);
  EXPECT_LE(idle, idle1);
  int64_t perf = sys.type->PerfTime.QuadPart;
  EXPECT_GE(perf, int64_t(t0.tv_sec) * 10000000 + t0.tv_nsec / 100);
  EXPECT_LE(perf, int64_t(t1.tv_sec) * 10000000 + t1.tv_nsec / 100);
  EXPECT_EQ(sys.type->PerfFreq.QuadPart, 10000000);
  EXPECT_EQ(objs[1].instances.size(), swapLines().size());
  ASSERT_EQ(objs[2].instances.size(), 1u);
  uint64_t rx = objs[2].value(objs[2].instances[0].counters, 264);
  uint64_t tx = objs[2].value(objs[2].instances[0].counters, 506);
  EXPECT_GE(rx, rx0);
  EXPECT_LE(rx, rx1);
  EXPECT_GE(tx, tx0);
  EXPECT_LE(tx, tx1);

  // A caller whose buffer was too small gets the same block on its retry.
  std::vector<uint8_t> small(16), big(1 << 20);
  DWORD size = DWORD(small.size());
  ASSERT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, small.data(), &size), ERROR_MORE_DATA);
  DWORD need = size;
  size = DWORD(big.size());
  ASSERT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, big.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, need);
  EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "Nothing", nullptr, nullptr, big.data(), &size),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(MachineData, DynamicStatisticsUnder95Only) {
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  setenv("K_PLATFORM", "95", 1);
  uint64_t rx0, tx0, rx1, tx1;
  perftest::sysBytes(rx0, tx0);
  DWORD type = 0;
  DWORD reads = dwordOf(value(HKEY_DYN_DATA, "PerfStats\\StatData", "SMBRedir\\BReadsSec", &type));
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  DWORD writes = dwordOf(value(HKEY_DYN_DATA, "PerfStats\\StatData", "SMBRedir\\BWritesSec"));
  perftest::sysBytes(rx1, tx1);
  if (rx0 >> 32 == rx1 >> 32) EXPECT_TRUE(reads >= DWORD(rx0) && reads <= DWORD(rx1));
  if (tx0 >> 32 == tx1 >> 32) EXPECT_TRUE(writes >= DWORD(tx0) && writes <= DWORD(tx1));
  for (const char *absent : {"NWREDIR\\BReadsSec", "NWREDIR\\BWritesSec", "Nwlink\\IPX_SocketsOpen"})
    EXPECT_EQ(value(HKEY_DYN_DATA, "PerfStats\\StatData", absent), "<no value>") << absent;
  EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "230", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
}

TEST_F(MachineData, MachineKeysPerIdentity) {
  const std::string services = "System\\CurrentControlSet\\Services\\";
  std::string dns = resolvConfHasServer() ? "1" : "0";
  // NT.
  std::string memory = "SYSTEM\\ControlSet001\\Control\\Session Manager\\Memory Management";
  auto swaps = swapLines();
  std::string files = value(HKEY_LOCAL_MACHINE, memory, "PagingFiles");
  if (swaps.empty()) {
    EXPECT_EQ(files, "<no value>");
  } else {
    std::stringstream ss(swaps[0]);
    std::string file, kind;
    uint64_t kb;
    ss >> file >> kind >> kb;
    std::string mb = std::to_string(kb / 1024);
    EXPECT_EQ(files.substr(0, files.find('\0')),
              kplat::PathResolver::current().platformPath(file) + " " + mb + " " + mb);
  }
  EXPECT_EQ(dwordOf(value(HKEY_LOCAL_MACHINE, services + "NetBT\\Parameters", "EnableDNS")), DWORD(dns == "1"));
  HKEY adapters = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (services + "NetBT\\Adapters").c_str(), 0, KEY_READ, &adapters),
            ERROR_SUCCESS);
  char name[256];
  for (DWORD i = 0; RegEnumKeyA(adapters, i, name, sizeof name) == ERROR_SUCCESS; ++i)
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, services + "NetBT\\Adapters\\" + name, "NameServer"), std::string(1, '\0'));
  ASSERT_EQ(RegEnumKeyA(adapters, 0, name, sizeof name), ERROR_SUCCESS);
  RegCloseKey(adapters);
  std::string driver = value(HKEY_LOCAL_MACHINE, services + name, "DisplayName");
  ASSERT_GT(driver.size(), 1u);
  driver.pop_back();
  EXPECT_EQ(value(HKEY_LOCAL_MACHINE, services + name, "ImagePath"),
            "System32\\drivers\\" + driver + ".sys" + std::string(1, '\0'));

  // 95: one class key per interface, and the name resolution settings.
  setenv("K_PLATFORM", "95", 1);
  std::vector<std::string> ifs;
  struct if_nameindex *list = if_nameindex();
  for (auto *i = list; i && i->if_index; ++i)
    if (std::string(i->if_name) != "lo") ifs.push_back(i->if_name);
  if_freenameindex(list);
  HKEY net = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (services + "Class\\Net").c_str(), 0, KEY_READ, &net), ERROR_SUCCESS);
  DWORD count = 0;
  for (; RegEnumKeyA(net, count, name, sizeof name) == ERROR_SUCCESS; ++count) {
    std::string key = services + "Class\\Net\\" + name;
    std::string desc = value(HKEY_LOCAL_MACHINE, key, "DriverDesc");
    ASSERT_GT(desc.size(), 1u);
    desc.pop_back();
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, key, "DeviceVxDs"), desc + ".vxd" + std::string(1, '\0'));
    DWORD type = 0;
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, key, "IOAddress", &type).size(), 4u);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
  }
  RegCloseKey(net);
  EXPECT_EQ(count, ifs.size());
  EXPECT_EQ(value(HKEY_LOCAL_MACHINE, services + "VxD\\MSTCP", "EnableDNS"), dns + std::string(1, '\0'));
  EXPECT_EQ(value(HKEY_LOCAL_MACHINE, services + "VxD\\MSTCP", "NodeType"), std::string("1\0", 2));
  EXPECT_EQ(value(HKEY_LOCAL_MACHINE, memory, "PagingFiles"), "<no key>");
}
