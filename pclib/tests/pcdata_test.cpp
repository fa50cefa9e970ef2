// The PC data records filled from collector readings, byte for byte
// against images built from their layout tables.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pcdata.h"
#include "pcfind.h"

namespace {

// A record image: zeros, with values put at their offsets.
class Image {
 public:
  explicit Image(size_t size) : b_(size, 0) { u32(0, ULONG(size)).u32(4, 0x00010000); }
  Image &u8(size_t at, BYTE v) { return put(at, &v, 1); }
  Image &u16(size_t at, USHORT v) { return put(at, &v, 2); }
  Image &u32(size_t at, ULONG v) { return put(at, &v, 4); }
  Image &f64(size_t at, double v) { return put(at, &v, 8); }
  Image &text(size_t at, const std::string &s) { return put(at, s.data(), s.size()); }
  const std::vector<BYTE> &bytes() const { return b_; }

 private:
  Image &put(size_t at, const void *v, size_t n) {
    memcpy(b_.data() + at, v, n);
    return *this;
  }
  std::vector<BYTE> b_;
};

template <class R>
std::vector<BYTE> bytesOf(const R &r) {
  const BYTE *p = reinterpret_cast<const BYTE *>(&r);
  return std::vector<BYTE>(p, p + sizeof r);
}

// First differing offset, for a readable failure.
template <class R>
void expectImage(const R &r, const Image &want) {
  std::vector<BYTE> got = bytesOf(r);
  ASSERT_EQ(got.size(), want.bytes().size());
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_EQ(int(got[i]), int(want.bytes()[i])) << "offset " << i;
}

struct Info : CPcMachineInfoData {
  Info() {
    m_lOsVersion = 1;
    m_ulMajor = 6;
    m_ulMinor = 1;
    m_ulBuild = 7601;
    m_lProcessor = 0;
    m_usLevel = 6;
    m_usRevision = 0x0F02;
    m_iHasCdrom = 1;
    m_cCdromID = 'E';
    m_lTmStarted = 1700000000;
    m_lTmDuration = 86400 * 3;
  }
};

struct Status : CPcMachineStatusData {
  Status() {
    m_ulCpuUsage = 0x10023;  // only the low 16 bits travel
    m_ulMemoryLoad = 71;
    m_ulTotalPhys = 0xFFFFFFFF;
    m_ulAvailPhys = 123456789;
    m_ulAvailVirtual = 0xFFFFFFFF;
    m_ulMaxPageFile = 4000;
    m_ulTotalPageFile = 3000;
    m_ulAvailPageFile = 2000;
    m_ulSockets = 17;
    m_sDNSEnabled = 1;
    m_sWINSEnabled = 0;
    m_dBytesRcvd = 1.5e9;
    m_dBytesSent = 2.25e6;
    m_cPageFileDrive = 'C';
    m_ucSwapFileType = 2;
    setSwapFilePath("C:\\SWAP\\PageFile.SYS");
  }
};

struct Drive : CPcDiskData {
  Drive(char letter, ULONG size, ULONG used, int low) {
    m_cId = letter;
    m_ulSize = size;
    m_ulUsed = used;
    m_iIsLow = low;
  }
};

struct Adapter : CPcNetworkAdapterData {
  Adapter() {
    setTcpipVendor("Vendor");
    setTcpipPath("C:\\net\\tcpip");
    setTcpipVersion("4.0");
    setType("Ethernet");
    setDriver("e1000");
    setVersion("7.3");
  }
};

TEST(PcDataRecords, GlobalAndEnvironment) {
  Info info;
  Adapter adapter;
  tagZDPCGLOBAL g;
  memset(&g, 0xAB, sizeof g);
  pcGlobalRecord(g, info, &adapter, 0xFFFFFF00);
  Image want(1296);
  want.u32(8, 1).u32(12, 6).u32(16, 1).u32(20, 7601).u32(24, 0).u16(28, 6).u16(30, 0x0F02);
  want.u16(32, USHORT(CPcMachineInfoData::processorMhz())).u16(96, 1).u8(98, 'E');
  want.text(104, "Vendor").text(360, "C:\\net\\tcpip").text(616, "4.0").text(696, "Ethernet").text(952, "e1000");
  want.text(1208, "7.3").u32(1288, 0xFFFFFF00);
  expectImage(g, want);

  // Without an adapter the texts are empty.
  pcGlobalRecord(g, info, nullptr, 0);
  EXPECT_EQ(g.tcpipVendor[0], 0);
  EXPECT_EQ(g.driverVersion[0], 0);

  tagZDPCENV e;
  pcEnvRecord(e, "PATH", "C:\\bin;C:\\usr\\bin");
  expectImage(e, Image(1288).text(8, "PATH").text(264, "C:\\bin;C:\\usr\\bin"));
  pcEnvRecord(e, "EMPTY", nullptr);
  expectImage(e, Image(1288).text(8, "EMPTY"));
  // A value longer than its field is cut with its NUL inside.
  std::string longValue(2000, 'v');
  pcEnvRecord(e, "LONG", longValue.c_str());
  EXPECT_EQ(strnlen(e.value, sizeof e.value), sizeof e.value - 1);
}

TEST(PcDataRecords, StatusDrivesOfTheSwapPath) {
  Info info;
  Status status;
  tagZDPCSTATUS s;
  pcStatusRecord(s, info, status);
  int entries = 0;
  Drive c('C', 10000, 2500, 0), d('D', 5000, 1000, 0);
  pcStatusDrive(s, c, entries);
  pcStatusDrive(s, d, entries);
  Image want(2200);
  want.u32(8, 1700000000).u32(12, 86400 * 3).u32(16, 3);
  want.u16(28, 0x23).u16(32, 71).u32(36, 0xFFFFFFFF).u32(40, 123456789).u32(44, 0xFFFFFFFF);
  want.u32(48, 4000).u32(52, 3000).u32(56, 2000).u8(60, 'C').u8(61, 2);
  want.text(64, "c:\\swap\\pagefile.sys").u32(2112, 7500);
  want.u32(2176, 17).u16(2180, 1).u16(2182, 0).f64(2184, 1.5e9).f64(2192, 2.25e6);
  expectImage(s, want);
  EXPECT_EQ(entries, 1);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(s.mbFree[i], 0u) << i;
  EXPECT_EQ(s.lowDisk, 0);

  // A low drive sets lowDisk whether or not the swap path names it.
  Drive low('E', 100, 95, 1);
  pcStatusDrive(s, low, entries);
  EXPECT_EQ(s.lowDisk, 1);
  EXPECT_EQ(entries, 1);
}

TEST(PcDataRecords, DaysActiveAndTheSixteenEntries) {
  struct Case {
    LONG duration, days;
  } cases[] = {{0, 0}, {1, 1}, {86399, 1}, {86400, 1}, {86401, 2}, {86400 * 10, 10}, {86400 * 10 + 5, 11}};
  for (const auto &c : cases) {
    Info info;
    info.tmDuration() = c.duration;
    Status status;
    tagZDPCSTATUS s;
    pcStatusRecord(s, info, status);
    EXPECT_EQ(s.daysActive, c.days) << c.duration;
  }
  // Every drive named in the path gets an entry, at most sixteen.
  Info info;
  Status status;
  std::string path;
  for (char l = 'C'; l <= 'Z'; ++l) path += std::string(1, l) + ":\\s;";
  status.setSwapFilePath(path.c_str());
  tagZDPCSTATUS s;
  pcStatusRecord(s, info, status);
  int entries = 0;
  for (char l = 'C'; l <= 'Z'; ++l) {
    Drive d(l, 1000, ULONG(l), 0);
    pcStatusDrive(s, d, entries);
  }
  EXPECT_EQ(entries, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.mbFree[i], ULONG(1000 - ('C' + i))) << i;
  EXPECT_EQ(s.sockets, status.sockets());  // the array ends where sockets begins
}

TEST(PcDataRecords, ProcessModuleAndDisk) {
  CPcModuleData m;
  m.setPath("C:\\usr\\bin\\");
  m.setFileName("Shell");
  m.setVersion("1.2.3.4");
  m.date() = 1600000000;
  m.size() = 123456;
  m.pid() = 4242;
  m.timeStarted() = 1700000001;
  m.priority() = 8;
  m.mid() = 0xCAFEBABE;
  tagZDPCPROCESS p;
  pcProcessRecord(p, m);
  Image proc(568);
  proc.text(8, "C:\\usr\\bin\\").text(264, "Shell").text(520, "1.2.3.4").u32(544, 1600000000).u32(548, 123456);
  proc.u32(552, 4242).u32(556, 1700000001).u32(560, 8);
  expectImage(p, proc);
  tagZDPCMODULE mod;
  pcModuleRecord(mod, m);
  Image modWant(560);
  modWant.text(8, "C:\\usr\\bin\\").text(264, "Shell").text(520, "1.2.3.4").u32(544, 1600000000);
  modWant.u32(548, 123456).u32(552, 4242).u32(556, 0xCAFEBABE);
  expectImage(mod, modWant);

  struct Case {
    ULONG size, used;
    int local;
    SHORT low;
  } cases[] = {{1000, 899, 1, 0}, {1000, 901, 1, 1}, {0, 0, 1, 1}, {200, 10, 0, 0},
              // (1 - 0.9) x 100 is just below 10 in floating point
              {1000, 900, 1, 1}};
  for (const auto &c : cases) {
    Drive d('F', c.size, c.used, 0);
    d.setUserLogin("alice");
    d.setUncPath("\\\\SERVER\\SHARE");
    tagZDPCDISK r;
    pcDiskRecord(r, d, c.local);
    Image want(536);
    want.u8(8, 'F').u16(10, USHORT(c.local)).u16(12, USHORT(c.low)).u32(16, c.size).u32(20, c.used);
    if (!c.local) want.text(24, "alice").text(280, "\\\\SERVER\\SHARE");
    SCOPED_TRACE(testing::Message() << c.size << "/" << c.used);
    expectImage(r, want);
  }
}

CPcTrendData *sample(LONG start, LONG end, short cpu, double rcvd, double sent) {
  auto *s = new CPcTrendData;
  s->startTime() = start;
  s->endTime() = end;
  s->cpuUsage() = cpu;
  s->bytesRcvd() = rcvd;
  s->bytesSent() = sent;
  return s;
}

TEST(PcDataRecords, TrendRebootAndFileFind) {
  std::unique_ptr<CPcTrendData> t(sample(1000, 1060, 42, 12345.0, 678.5));
  tagZDPCTREND tr;
  pcTrendRecord(tr, *t);
  expectImage(tr, Image(40).u32(8, 1000).u32(12, 1060).u16(16, 42).f64(24, 12345.0).f64(32, 678.5));

  CPcRebootData b;
  b.setStartTime(500);
  b.setEndTime(900);
  tagZDPCREBOOT rb;
  pcRebootRecord(rb, b);
  expectImage(rb, Image(16).u32(8, 500).u32(12, 900));

  struct Found : CPcFileFindData {
    Found() {
      setName("KERNEL32.DLL");
      setPath("C:/WINDOWS/SYSTEM/");
      setDate(1234567);
      setSize(98765);
      setVersion("4.0.0.950");
      setIsPath(1);
    }
  } found;
  tagZDPCFILEFIND ff;
  memset(&ff, 0xAB, sizeof ff);
  pcFileFindRecord(ff, found);
  expectImage(ff, Image(560).text(8, "C:/WINDOWS/SYSTEM/").text(264, "KERNEL32.DLL").text(520, "4.0.0.950")
                      .u32(544, 1234567).u32(548, 98765).u16(552, 1));
}

TEST(PcDataRecords, NetTrendsSumsAndMeans) {
  CZdNetTrendsList lists;
  tagZDNETTRENDS r;
  pcNetTrendsRecord(r, lists);
  expectImage(r, Image(56));

  // Lists without samples, or whose first sample starts at 0, count nothing.
  auto *empty = new CZdNetTrends;
  lists.AddTail(empty);
  auto *unstarted = new CZdNetTrends;
  unstarted->AddTail(sample(0, 60, 99, 1e9, 1e9));
  lists.AddTail(unstarted);
  pcNetTrendsRecord(r, lists);
  expectImage(r, Image(56));

  auto *a = new CZdNetTrends;
  a->AddTail(sample(1000, 1060, 10, 100.0, 10.0));
  a->AddTail(sample(1060, 1120, 20, 200.0, 20.0));
  auto *b = new CZdNetTrends;
  b->AddTail(sample(990, 1050, 30, 300.0, 30.0));
  auto *c = new CZdNetTrends;
  c->AddTail(sample(1010, 1200, 45, 400.0, 40.5));
  lists.AddTail(a);
  lists.AddTail(b);
  lists.AddTail(c);
  pcNetTrendsRecord(r, lists);
  // 105 / 3 = 35; totals 1000 and 100.5.
  expectImage(r, Image(56).u32(8, 990).u32(12, 1200).u16(16, 3).u16(18, 35).f64(24, 1000.0).f64(32, 100.5)
                     .f64(40, 1000.0 / 3).f64(48, 100.5 / 3));
}

}  // namespace
