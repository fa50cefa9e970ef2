// The Windows NT collectors on hand-built performance blocks, placed in
// each class's shared snapshot so that the reader takes them as its reading.
#include <windows.h>
#include <winperf.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../pcos.h"

namespace {

const bool g_env = [] {
  static char dir[] = "/tmp/pcosnt_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  unsetenv("K_PLATFORM");
  return true;
}();

// A block of hand-made objects in the published layout.
struct Counter {
  DWORD title, size;
};
struct Inst {
  std::string name;
  std::vector<uint64_t> values;  // one 8-byte slot per counter
  DWORD parentTitle = 0, parentInstance = 0;
};
struct Obj {
  DWORD title;
  std::vector<Counter> counters;
  std::vector<Inst> instances;
  bool noInstances = false;
  std::vector<uint64_t> single;
  int64_t perfTime = 0;
};

class Block {
 public:
  std::vector<uint8_t> b;
  template <class T>
  void put(const T &v) {
    const auto *p = reinterpret_cast<const uint8_t *>(&v);
    b.insert(b.end(), p, p + sizeof v);
  }
  void pad() { b.resize((b.size() + 7) & ~size_t(7), 0); }
  void counters(const Obj &o, const std::vector<uint64_t> &v) {
    size_t at = b.size();
    b.resize(at + 8 + 8 * o.counters.size(), 0);
    DWORD len = DWORD(8 + 8 * o.counters.size());
    memcpy(&b[at], &len, 4);
    for (size_t i = 0; i < v.size(); ++i) memcpy(&b[at + 8 + 8 * i], &v[i], 8);
  }
  explicit Block(const std::vector<Obj> &objs) {
    PERF_DATA_BLOCK h{};
    h.HeaderLength = sizeof h;
    h.NumObjectTypes = DWORD(objs.size());
    put(h);
    for (const auto &o : objs) {
      size_t start = b.size();
      PERF_OBJECT_TYPE t{};
      t.HeaderLength = sizeof t;
      t.ObjectNameTitleIndex = o.title;
      t.NumCounters = DWORD(o.counters.size());
      t.NumInstances = o.noInstances ? PERF_NO_INSTANCES : LONG(o.instances.size());
      t.PerfTime.QuadPart = o.perfTime;
      t.PerfFreq.QuadPart = 10000000;
      put(t);
      for (size_t i = 0; i < o.counters.size(); ++i) {
        PERF_COUNTER_DEFINITION d{};
        d.ByteLength = sizeof d;
        d.CounterNameTitleIndex = o.counters[i].title;
        d.CounterSize = o.counters[i].size;
        d.CounterOffset = DWORD(8 + 8 * i);
        put(d);
      }
      pad();
      reinterpret_cast<PERF_OBJECT_TYPE *>(&b[start])->DefinitionLength = DWORD(b.size() - start);
      // An object without instances, or with a count of 0, has one counter block.
      if (o.noInstances || o.instances.empty()) counters(o, o.single);
      for (const auto &in : o.instances) {
        size_t is = b.size();
        PERF_INSTANCE_DEFINITION d{};
        d.ParentObjectTitleIndex = in.parentTitle;
        d.ParentObjectInstance = in.parentInstance;
        d.NameOffset = sizeof d;
        d.NameLength = DWORD(2 * (in.name.size() + 1));
        put(d);
        for (char c : in.name) put(uint16_t((unsigned char)c));
        put(uint16_t(0));
        pad();
        reinterpret_cast<PERF_INSTANCE_DEFINITION *>(&b[is])->ByteLength = DWORD(b.size() - is);
        counters(o, in.values);
      }
      reinterpret_cast<PERF_OBJECT_TYPE *>(&b[start])->TotalByteLength = DWORD(b.size() - start);
    }
    reinterpret_cast<PERF_DATA_BLOCK *>(b.data())->TotalByteLength = DWORD(b.size());
  }
};

void plant(CPcOSNt::Snapshot &s, const Block &blk, LONG age = 0) {
  CPcOSNt::dropSnapshot(s);
  s.size = DWORD(blk.b.size());
  s.data = new uint8_t[s.size];
  memcpy(s.data, blk.b.data(), s.size);
  s.time = pcNow() - age;
}

DWORD T(int slot) { return CPcOSNt::titleIndex(slot); }

std::vector<Obj> statusObjects(uint64_t idle, int64_t time, uint64_t netware1 = 300, uint64_t netware2 = 400) {
  Obj system{T(6), {{T(7), 8}}, {}, true, {idle}, time};
  Obj paging{T(8), {{T(9), 4}}, {{"C:\\pagefile.sys", {25ull | (100ull << 32)}}}};
  Obj ipx{T(10), {{T(13), 4}}, {{"Total", {7}}}};
  Obj nbt{T(14), {{T(15), 8}, {T(16), 8}}, {{"Other", {5, 6}}, {"Total   ", {1000, 2000}}}};
  // Netware with a count of 0: its counter block follows the definitions.
  Obj netware{T(17), {{T(15), 8}, {T(18), 8}}, {}, false, {netware1, netware2}, time};
  return {system, paging, ipx, nbt, netware};
}

class NtCollectors : public ::testing::Test {
 protected:
  static CPcCache *cache;
  static void SetUpTestSuite() {
    cache = new CPcCache;
    ASSERT_EQ(cache->init(), 0);
    CPcOSNtTrend titles;  // loads the titles
    ASSERT_FALSE(CPcOSNt::initFailed());
  }
  static void TearDownTestSuite() {
    cache->shutdown();
    delete cache;
  }
};
CPcCache *NtCollectors::cache = nullptr;

TEST_F(NtCollectors, MachineStatusFromHandBuiltBlocks) {
  // A Netware object with a count of 0 is read as one without instances.
  Block a(statusObjects(1000000000ull, 5000000000ll));
  plant(CPcOSNtMachineStatus::m_snapshot, a);
  CPcMachineStatus first;
  ASSERT_EQ(first.first(), 1);
  EXPECT_EQ(first.cpuUsage(), 0u);  // no previous reading
  EXPECT_EQ(first.sockets(), 7u);
  EXPECT_EQ(first.bytesRcvd(), 1300.0);  // "Total" (trailing blanks cut) and Netware
  EXPECT_EQ(first.bytesSent(), 2400.0);

  // Half of 0.1 s idle: 50 %.
  Block b(statusObjects(1000000000ull + 500000, 5000000000ll + 1000000, 0, 0));
  plant(CPcOSNtMachineStatus::m_snapshot, b);
  CPcMachineStatus second;
  ASSERT_EQ(second.first(), 1);
  EXPECT_EQ(second.cpuUsage(), 50u);
  EXPECT_EQ(second.bytesRcvd(), 1000.0);  // Netware counts 0 this time

  // The same cached copy again: the previous use, not 0 and no division.
  CPcMachineStatus third;
  ASSERT_EQ(third.first(), 1);
  EXPECT_EQ(third.cpuUsage(), 50u);
}

TEST_F(NtCollectors, ProcessesAndModulesFromTheSnapshot) {
  Obj proc{T(0), {{T(1), 4}}, {{"Idle", {0}}, {"fakeproc", {999001}}, {"_Total", {0}}}};
  Obj space{T(5), {{T(1), 4}}, {{"other", {12}}, {"fakeproc", {999001}}}};
  Obj image{T(4), {}, {{"a.so", {}, T(5), 0}, {"KERNEL32.so", {}, T(5), 1}, {"missing.so", {}, T(5), 1}}};
  plant(CPcOSNtProcess::m_snapshot, Block({proc}), 30);
  {
    CPcProcess p;
    std::vector<ULONG> pids;
    std::string fake;
    for (int ok = p.first(); ok; ok = p.next()) {
      pids.push_back(p.pid());
      if (p.pid() == 999001) fake = std::string(p.fileName()) + "|" + p.path();
    }
    EXPECT_EQ(pids, (std::vector<ULONG>{0, 999001, 0}));  // 30 s old: still used, every instance a record
    EXPECT_EQ(fake, "fakeproc|<unavailable for now>");
  }
  plant(CPcOSNtProcess::m_snapshot, Block({proc}), 61);
  {
    CPcProcess p;
    bool fake = false;
    int n = 0;
    for (int ok = p.first(); ok; ok = p.next(), ++n) fake = fake || p.pid() == 999001;
    EXPECT_FALSE(fake);  // 61 s old: read anew
    EXPECT_GT(n, 3);
  }
  plant(CPcOSNtModule::m_snapshot, Block({proc, image, space}));
  CPcModule mods{999001};
  std::vector<std::pair<std::string, ULONG>> got;
  for (int ok = mods.first(); ok; ok = mods.next()) got.push_back({mods.path(), mods.mid()});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0].first.find("KERNEL32.so"), std::string::npos);  // found in the program folder
  EXPECT_GT(got[0].second, 0u);
  EXPECT_EQ(got[1], (std::pair<std::string, ULONG>{"<unavailable for now>", 0}));
  CPcModule nobody{424242};
  EXPECT_EQ(nobody.first(), 0);
}

TEST_F(NtCollectors, TrendCarriesDifferences) {
  CPcTrend t;
  ASSERT_EQ(t.first(), 1);
  double rx1 = t.bytesRcvd();
  EXPECT_GE(rx1, 0);
  ASSERT_EQ(t.first(), 1);
  EXPECT_LE(t.bytesRcvd(), rx1);  // the second sample carries only what came since
  EXPECT_GE(t.cpuUsage(), 0);
  EXPECT_LE(t.cpuUsage(), 100);
}

}  // namespace
