// PC records filled from reply records built byte by byte, the swap file
// walk, the process list's working array, and the containers' failure
// shapes without a started endpoint.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kzdpc.h"
#include "zdmsgpc.h"
#include "zdnode.h"

namespace {

typedef std::vector<unsigned char> Bytes;

template <class T>
void put(Bytes &b, size_t at, T v) {
  memcpy(&b[at], &v, sizeof v);
}
void putText(Bytes &b, size_t at, const std::string &s) { memcpy(&b[at], s.data(), s.size()); }

template <class REC>
void fill(REC &rec, std::vector<void *> rows) {
  CObjList list;
  for (void *r : rows) list.AddTail(r);
  rec.xfer(list, nullptr);
}

// One accessor read against its expected value.
template <class REC>
struct Check {
  const char *name;
  std::function<double(const REC &)> get;
  double want;
};

template <class REC>
void expectAll(const REC &rec, const std::vector<Check<REC>> &checks) {
  for (const auto &c : checks) EXPECT_EQ(c.get(rec), c.want) << c.name;
}

std::string full(char c, size_t n) { return std::string(n, c); }

////////////////////////////////////////////////////////////////////////////
// Fills

TEST(PcFills, DiskRecordByOffset) {
  Bytes b(536);
  put<char>(b, 8, 'D');
  put<int16_t>(b, 10, 1);
  put<int16_t>(b, 12, -2);
  put<uint32_t>(b, 16, 0xFFFFFFF0u);  // above 2 GiB: stays positive
  put<uint32_t>(b, 20, 7);
  putText(b, 24, "bob");
  putText(b, 280, full('u', 256));  // no NUL: cut at the field
  CKZdDataPcDisks d;
  fill(d, {b.data()});
  expectAll<CKZdDataPcDisks>(d, {{"chID", [](auto &r) { return r.chID(); }, 'D'},
                                 {"fIsLocal", [](auto &r) { return r.fIsLocal(); }, 1},
                                 {"fIsLow", [](auto &r) { return r.fIsLow(); }, -2},
                                 {"lSize", [](auto &r) { return double(r.lSize()); }, 4294967280.0},
                                 {"lUsed", [](auto &r) { return double(r.lUsed()); }, 7}});
  EXPECT_STREQ(d.szUserLogin(), "bob");
  EXPECT_EQ(std::string(d.szUncPath()), full('u', 256));
}

TEST(PcFills, RebootAndSegmentRecords) {
  Bytes r(16);
  put<int32_t>(r, 8, -5);
  put<int32_t>(r, 12, 100);
  CKZdDataPcReboots rb;
  fill(rb, {r.data()});
  EXPECT_EQ(rb.tmStart(), -5);
  EXPECT_EQ(rb.tmEnd(), 100);

  Bytes s(56);
  put<int32_t>(s, 8, 1000);
  put<int32_t>(s, 12, 2000);
  put<uint16_t>(s, 16, 65535);
  put<uint16_t>(s, 18, 42);
  put<double>(s, 24, 1.5);
  put<double>(s, 32, 2.5);
  put<double>(s, 40, 3.5);
  put<double>(s, 48, 4.5);
  CKZdDataPcSegment seg;
  fill(seg, {s.data()});
  expectAll<CKZdDataPcSegment>(seg, {{"start", [](auto &x) { return double(x.start()); }, 1000},
                                     {"stop", [](auto &x) { return double(x.stop()); }, 2000},
                                     {"nodes", [](auto &x) { return x.nodes(); }, 65535},
                                     {"cpuUsage", [](auto &x) { return x.cpuUsage(); }, 42},
                                     {"bytesRcvdTotal", [](auto &x) { return x.bytesRcvdTotal(); }, 1.5},
                                     {"bytesSentTotal", [](auto &x) { return x.bytesSentTotal(); }, 2.5},
                                     {"bytesRcvdMean", [](auto &x) { return x.bytesRcvdMean(); }, 3.5},
                                     {"bytesSentMean", [](auto &x) { return x.bytesSentMean(); }, 4.5}});
}

Bytes statusRecord() {
  Bytes b(2200);
  put<int32_t>(b, 8, 900000000);
  put<int32_t>(b, 12, 86401);
  put<int32_t>(b, 16, 2);
  put<int32_t>(b, 20, 3);
  put<int16_t>(b, 24, 1);
  put<int16_t>(b, 26, -1);
  put<uint32_t>(b, 28, 0x0001FFFFu);  // low 16 bits only
  put<uint32_t>(b, 32, 0x00020050u);
  put<uint32_t>(b, 36, 0xF0000000u);
  put<uint32_t>(b, 40, 0x10000000u);
  put<uint32_t>(b, 44, 11);
  put<uint32_t>(b, 48, 12);
  put<uint32_t>(b, 52, 13);
  put<uint32_t>(b, 56, 14);
  put<char>(b, 60, 'd');
  put<uint8_t>(b, 61, 2);
  putText(b, 64, "c:\\pagefile.sys");
  put<uint32_t>(b, 2112, 500);
  put<uint32_t>(b, 2176, 33);
  put<int16_t>(b, 2180, 1);
  put<int16_t>(b, 2182, -1);
  put<double>(b, 2184, 1e10);
  put<double>(b, 2192, 2e10);
  return b;
}

Bytes trendRecord(int32_t start) {
  Bytes t(40);
  put<int32_t>(t, 8, start);
  put<int32_t>(t, 12, start + 60);
  put<int16_t>(t, 16, int16_t(0x8000));  // read unsigned
  put<double>(t, 24, 7.25);
  put<double>(t, 32, 8.25);
  return t;
}

TEST(PcFills, StatusRecordWithItsSubRecords) {
  Bytes b = statusRecord(), t = trendRecord(5000);
  CKZdDataPcStatus s;
  fill(s, {b.data(), t.data()});
  EXPECT_EQ(s.reboot().started(), 900000000);
  EXPECT_EQ(s.reboot().Duration(), 86401);
  EXPECT_EQ(s.reboot().daysActive(), 2);
  EXPECT_EQ(s.reboot().ratePerDay(), 3);
  EXPECT_EQ(s.lowDisk(), 1);
  EXPECT_EQ(s.activeDB(), -1);
  EXPECT_EQ(s.cpuUsage(), 65535);
  const CKZdDataPcMemory &m = s.memory();
  expectAll<CKZdDataPcMemory>(m, {{"load", [](auto &x) { return x.load(); }, 0x50},
                                  {"physTotal", [](auto &x) { return double(x.physTotal()); }, 4026531840.0},
                                  {"physAvail", [](auto &x) { return double(x.physAvail()); }, 268435456.0},
                                  {"physUsage", [](auto &x) { return double(x.physUsage()); }, 3758096384.0},
                                  {"virtAvail", [](auto &x) { return double(x.virtAvail()); }, 11},
                                  {"virtUsage", [](auto &x) { return double(x.virtUsage()); }, 1250},
                                  {"pageMax", [](auto &x) { return double(x.pageMax()); }, 12},
                                  {"pageTotal", [](auto &x) { return double(x.pageTotal()); }, 13},
                                  {"pageAvail", [](auto &x) { return double(x.pageAvail()); }, 14}});
  EXPECT_STREQ(m.swapFileType(), "Permanent");
  EXPECT_STREQ(m.swapFilePath(), "d:\\");
  ASSERT_EQ(m.swapFile().GetSize(), 1);
  EXPECT_STREQ(m.swapFile()[0]->path(), "c:\\pagefile.sys");
  EXPECT_EQ(m.swapFile()[0]->mbFree(), 500u);
  const CKZdDataPcNetwork &n = s.network();
  EXPECT_EQ(n.sockets(), 33u);
  EXPECT_EQ(n.dnsEnabled(), 1.0);
  EXPECT_EQ(n.winsEnabled(), -1.0);
  EXPECT_EQ(n.bytesRcvd(), 1e10);
  EXPECT_EQ(n.bytesSent(), 2e10);
  ASSERT_EQ(n.rate().GetSize(), 1);
  const CKZdDataPcNetworkRate &r = *n.rate()[0];
  EXPECT_EQ(r.start(), 5000);
  EXPECT_EQ(r.stop(), 5060);
  EXPECT_EQ(r.cpuUsage(), 32768);
  EXPECT_EQ(r.bytesRcvd(), 7.25);
  EXPECT_EQ(r.bytesSent(), 8.25);

  // A refill replaces the sample and the swap files.
  fill(s, {b.data(), t.data()});
  EXPECT_EQ(s.network().rate().GetSize(), 1);
  EXPECT_EQ(s.memory().swapFile().GetSize(), 1);

  // Without a sample: the status, no rate.
  CKZdDataPcStatus alone;
  fill(alone, {b.data(), nullptr});
  EXPECT_EQ(alone.network().sockets(), 33u);
  EXPECT_EQ(alone.memory().load(), 0x50);
  EXPECT_EQ(alone.network().rate().GetSize(), 0);
}

struct SwapCase {
  const char *name;
  std::string paths;
  std::vector<uint32_t> table;
  int letter, type;
  std::vector<std::string> want;
  const char *wantPath, *wantType;
};

TEST(PcFills, SwapFileWalk) {
  std::vector<uint32_t> sixteen(16, 9);
  const SwapCase cases[] = {
      {"sixteen entries", "x:\\s", sixteen, 'x', 0, std::vector<std::string>(16, "x:\\s"), "x:\\", "None"},
      {"first entry 0", "c:\\a", {0, 5}, 'c', 1, {}, "c:\\", "Temporary"},
      {"two paths, three entries", "c:\\one;d:\\two", {1, 2, 3}, 'c', 3, {"c:\\one", "d:\\two", "d:\\two"}, "c:\\",
       "Dynamic"},
      {"trailing semicolon", "c:\\one;", {1, 2, 3}, 'c', 2, {"c:\\one", "", ""}, "c:\\", "Permanent"},
      {"letter 0, type 4", "", {4}, 0, 4, {""}, "C:\\", ""},
  };
  for (const SwapCase &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b(2200);
    putText(b, 64, c.paths);
    for (size_t i = 0; i < c.table.size(); ++i) put<uint32_t>(b, 2112 + 4 * i, c.table[i]);
    put<char>(b, 60, char(c.letter));
    put<uint8_t>(b, 61, uint8_t(c.type));
    CKZdDataPcMemory m;
    fill(m, {b.data()});
    ASSERT_EQ(size_t(m.swapFile().GetSize()), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(std::string(m.swapFile()[i]->path()), c.want[i]) << i;
      EXPECT_EQ(m.swapFile()[i]->mbFree(), c.table[i]) << i;
    }
    EXPECT_STREQ(m.swapFilePath(), c.wantPath);
    EXPECT_STREQ(m.swapFileType(), c.wantType);
  }
  // A path text that fills its field is cut there.
  Bytes b(2200);
  putText(b, 64, full('p', 2048));
  put<uint32_t>(b, 2112, 1);
  CKZdDataPcMemory m;
  fill(m, {b.data()});
  ASSERT_EQ(m.swapFile().GetSize(), 1);
  EXPECT_EQ(m.swapFile()[0]->path().GetLength(), 2048);
  // An entry number out of range leaves the record empty.
  CKZdDataPcSwapFile out;
  fill(out, {reinterpret_cast<void *>(intptr_t(16)), b.data() + 32});
  EXPECT_TRUE(out.path().IsEmpty());
  EXPECT_EQ(out.mbFree(), 0u);
}

TEST(PcFills, HostFromHeaderAndRecord) {
  struct Identity {
    int platform;
    const char *os, *chip;
  };
  const Identity ids[] = {{1, "Windows/NT 4.0 (Build 1381)", "Intel 486 (B02 chip)"},
                          {3, "Windows 4.0 (Build 1381)", "Intel 486"}};
  for (const Identity &id : ids) {
    SCOPED_TRACE(id.platform);
    Bytes h(ZD_MSG_HDR_SIZE);
    put<uint32_t>(h, 32, 0x0A000102u);  // host order after the receive path
    const unsigned char mac[] = {0x00, 0x0A, 0x0B, 0x01, 0x02, 0xFF};
    memcpy(&h[38], mac, 6);
    putText(h, 332, full('h', 32));  // no NUL
    Bytes r(1296);
    put<int32_t>(r, 8, id.platform);
    put<uint32_t>(r, 12, 4);
    put<uint32_t>(r, 16, 0);
    put<uint32_t>(r, 20, 1381);
    put<int32_t>(r, 24, 0);
    put<uint16_t>(r, 28, 1);
    put<uint16_t>(r, 30, 0x0102);
    put<int16_t>(r, 32, 200);
    putText(r, 104, "vendor");
    putText(r, 616, "2.1");
    putText(r, 696, "Ethernet");
    putText(r, 952, "e1000");
    putText(r, 1208, full('v', 80));
    put<uint32_t>(r, 1288, 0xFFFFFF00u);
    CKZdDataHost host;
    fill(host, {h.data(), r.data()});
    EXPECT_STREQ(host.macAddress(), "0x000A0B0102FF");
    EXPECT_STREQ(host.ipAddress(), "10.0.1.2");
    EXPECT_EQ(std::string(host.hostName()), full('h', 32));
    EXPECT_STREQ(host.os(), id.os);
    EXPECT_STREQ(host.chip(), id.chip);
    EXPECT_EQ(host.mhz(), 200);
    EXPECT_STREQ(host.subnetMask(), "255.255.255.0");
    EXPECT_STREQ(host.ipVendor(), "vendor");
    EXPECT_STREQ(host.ipVersion(), "2.1");
    EXPECT_STREQ(host.AdapterType(), "Ethernet");
    EXPECT_STREQ(host.AdapterDriver(), "e1000");
    EXPECT_EQ(std::string(host.AdapterVersion()), full('v', 80));
  }
}

TEST(PcFills, ProcessesAndModules) {
  Bytes p(568);
  putText(p, 264, "init");
  putText(p, 520, full('9', 24));
  put<uint32_t>(p, 552, 0xFFFFFFFFu);
  put<int32_t>(p, 556, -3);
  put<uint32_t>(p, 560, 8);
  CKZdDataProcess list;
  CObjList rows;
  rows.AddTail(p.data());
  void *index = rows.AddTail(nullptr);
  for (intptr_t i = 0; i < 3; ++i) {
    rows.SetAt(index, reinterpret_cast<void *>(i));
    list.xfer(rows, nullptr);
    EXPECT_EQ(list.processes().GetSize(), 0);  // published only at the end
  }
  rows.SetAt(index, reinterpret_cast<void *>(intptr_t(-1)));
  list.xfer(rows, nullptr);
  ASSERT_EQ(list.processes().GetSize(), 3);
  const CKZdDataProcessInstance &pi = *list.processes()[2];
  EXPECT_STREQ(pi.name(), "init");
  EXPECT_EQ(std::string(pi.szVersion()), full('9', 24));
  EXPECT_EQ(pi.PID(), 4294967295ul);
  EXPECT_EQ(pi.timeStarted(), -3);
  EXPECT_EQ(pi.status(), 8u);
  // The next list replaces this one.
  rows.SetAt(index, reinterpret_cast<void *>(intptr_t(0)));
  list.xfer(rows, nullptr);
  rows.SetAt(index, reinterpret_cast<void *>(intptr_t(-1)));
  list.xfer(rows, nullptr);
  EXPECT_EQ(list.processes().GetSize(), 1);

  Bytes m(560);
  putText(m, 8, full('/', 256));
  putText(m, 264, "libc.so.6");
  putText(m, 520, "2.36");
  put<int32_t>(m, 544, -7);
  put<uint32_t>(m, 548, 0x80000001u);
  put<uint32_t>(m, 552, 41);
  put<uint32_t>(m, 556, 3);
  CKZdDataModuleList mod;
  fill(mod, {m.data()});
  EXPECT_EQ(std::string(mod.szPath()), full('/', 256));
  EXPECT_STREQ(mod.szName(), "libc.so.6");
  EXPECT_STREQ(mod.szVersion(), "2.36");
  EXPECT_EQ(mod.tmDate(), -7);
  EXPECT_EQ(mod.lSize(), 2147483649l);
  EXPECT_EQ(mod.ulPID(), 41u);
  EXPECT_EQ(mod.ulMID(), 3u);
}

TEST(PcFills, WrongRowCountLeavesZeros) {
  Bytes big(2200, 0x41), t = trendRecord(1);
  void *b = big.data();
  std::vector<std::vector<void *>> wrong = {{}, {b, b, b}};
  for (auto &rows : wrong) {
    SCOPED_TRACE(rows.size());
    CKZdDataPcDisks d;
    fill(d, rows);
    EXPECT_EQ(d.chID(), 0);
    EXPECT_EQ(d.lSize(), 0);
    EXPECT_TRUE(d.szUncPath().IsEmpty());
    CKZdDataPcReboots r;
    fill(r, rows);
    EXPECT_EQ(r.tmStart(), 0);
    CKZdDataPcSegment s;
    fill(s, rows);
    EXPECT_EQ(s.bytesSentMean(), 0);
    CKZdDataModuleList m;
    fill(m, rows);
    EXPECT_EQ(m.ulMID(), 0u);
    CKZdDataPcMemory mem;
    fill(mem, rows);
    EXPECT_EQ(mem.physTotal(), 0u);
    EXPECT_EQ(mem.swapFile().GetSize(), 0);
    CKZdDataHost h;
    fill(h, rows);
    EXPECT_TRUE(h.macAddress().IsEmpty());
    EXPECT_EQ(h.mhz(), 0);
    CKZdDataProcess p;
    fill(p, rows);
    EXPECT_EQ(p.processes().GetSize(), 0);
  }
  // Two-row records given one.
  CKZdDataPcStatus st;
  fill(st, {b});
  EXPECT_EQ(st.cpuUsage(), 0);
  EXPECT_EQ(st.reboot().started(), 0);
  EXPECT_EQ(st.network().rate().GetSize(), 0);
  CKZdDataPcNetwork n;
  fill(n, {b});
  EXPECT_EQ(n.sockets(), 0u);
  CKZdDataPcDisks d;
  fill(d, {b, t.data()});
  EXPECT_EQ(d.chID(), 0);
}

////////////////////////////////////////////////////////////////////////////
// Containers without an endpoint

TEST(PcContainers, NoStartedEndpointGivesUninitialized) {
  CKZdContext context(nullptr);
  tagZDNODEID id = {};
  CKZdContextDataPcDisks disks;
  CKZdContextDataPcReboots reboots;
  CKZdContextDataPcSegment segment;
  CKZdContextDataModuleList modules;
  CKZdContextDataHost host;
  CKZdContextDataPcStatus status;
  CKZdContextDataFileRetrieve file;
  EXPECT_EQ(disks.Get(&context, &id), ZD_ERR_UNINITIALIZED);
  EXPECT_EQ(reboots.Get(&context, &id), ZD_ERR_UNINITIALIZED);
  EXPECT_EQ(segment.Get(&context, &id), ZD_ERR_UNINITIALIZED);
  EXPECT_EQ(modules.Get(&context, &id), ZD_ERR_UNINITIALIZED);
  EXPECT_EQ(host.Get(&context, &id), ZD_ERR_UNINITIALIZED);
  EXPECT_EQ(status.Get(&context, &id), ZD_ERR_UNINITIALIZED);
  // The single-request kinds keep one record of zeros, the others none.
  ASSERT_EQ(disks.data().GetSize(), 1);
  EXPECT_EQ(disks.data()[0]->chID(), 0);
  EXPECT_EQ(reboots.data().GetSize(), 1);
  EXPECT_EQ(segment.data().GetSize(), 1);
  ASSERT_EQ(modules.data().GetSize(), 1);
  EXPECT_TRUE(modules.data()[0]->szName().IsEmpty());
  EXPECT_EQ(host.data().GetSize(), 0);
  EXPECT_EQ(status.data().GetSize(), 0);
  EXPECT_EQ(disks.get((void *)nullptr), 1);
  EXPECT_EQ(file.get(&id), 1);
  // A second failed fetch replaces the zero record.
  EXPECT_EQ(disks.Get(&context, &id), ZD_ERR_UNINITIALIZED);
  EXPECT_EQ(disks.data().GetSize(), 1);

  // File retrieval called directly, attached to the context.
  EXPECT_TRUE(file.attach(&context));
  EXPECT_EQ(file.get(&id, "C:\\x"), ZD_ERR_UNINITIALIZED);
  EXPECT_EQ(file.data().GetSize(), 0);
  file.detach();

  // A node whose endpoint exists but is not started.
  struct Sink : CZdIO {
    short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  } sink;
  CZdNodeConsole node("c:\\tmp");
  ASSERT_EQ(node.init(&sink, ""), 0);
  ASSERT_NE(node.comms(), nullptr);
  ASSERT_EQ(node.comms()->isInit(), 0);
  CKZdContext idle(&node);
  CKZdContextDataProcess procs;
  EXPECT_EQ(procs.Get(&idle, &id), ZD_ERR_UNINITIALIZED);
  EXPECT_EQ(procs.data().GetSize(), 0);
  EXPECT_EQ(reboots.Get(&idle, &id), ZD_ERR_UNINITIALIZED);
  EXPECT_EQ(reboots.data().GetSize(), 1);
  node.shutdown();
}

TEST(PcContainers, ClassesAndDefaults) {
  EXPECT_EQ(RUNTIME_CLASS(CKZdContextDataProcess)->m_pfnCreateObject, nullptr);
  CRuntimeClass *creatable[] = {RUNTIME_CLASS(CKZdContextDataHost),      RUNTIME_CLASS(CKZdContextDataModuleList),
                                      RUNTIME_CLASS(CKZdContextDataPcDisks),   RUNTIME_CLASS(CKZdContextDataPcReboots),
                                      RUNTIME_CLASS(CKZdContextDataPcStatus),  RUNTIME_CLASS(CKZdContextDataPcSegment),
                                      RUNTIME_CLASS(CKZdContextDataFileRetrieve)};
  for (CRuntimeClass *c : creatable) {
    CObject *o = c->CreateObject();
    ASSERT_NE(o, nullptr) << c->m_lpszClassName;
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CKZdContextData)));
    EXPECT_EQ(static_cast<CKZdContextData *>(o)->isAttached(), 0);
    delete o;
  }
  CKZdContextDataModuleList m;
  EXPECT_EQ(m.PID(), 0u);
  EXPECT_EQ(m.SID(), 0);
  m.SetPID(77);
  EXPECT_EQ(m.PID(), 77u);
  CKZdContext context(nullptr);
  CKZdContextDataModuleList attached(&context, 5);
  EXPECT_TRUE(attached.isAttached());
  EXPECT_EQ(attached.PID(), 5u);
}

}  // namespace
