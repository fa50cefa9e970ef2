// PC data requests answered by a PC node in another process, over real
// connections: every data type against independent readings of the machine
// (or golden images where the test wrote the data), the empty results, the
// file view's chunks and the file search's batches, final message and
// cancel.  The answering processes run with a fixed environment and a
// clock 20 times faster.
#include <windows.h>
#include <winsock.h>

#include <dirent.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kpath.h"
#include "pccache.h"
#include "pcdata.h"
#include "pcnode.h"
#include "pcnodepc.h"
#include "zdmsgpc.h"

#include "../../testsupport/netns_child.h"

namespace {

using netns::env;
using netns::exists;

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

std::string platform(const std::string &host) { return kplat::PathResolver::current().platformPath(host); }

// ------------------------------------------------------ answering processes

void writeNumber(const std::string &path, long value) {
  std::ofstream(path + ".tmp") << value << "\n";
  rename((path + ".tmp").c_str(), path.c_str());
}

long readNumber(const std::string &path) {
  long v = 0;
  std::ifstream(path) >> v;
  return v;
}

// A PC node's handler on a plain endpoint: with trends and node files
// (K_PCDATA_BARE unset) or without.
int runAnswerer() {
  std::string dir = env("K_PCDATA_DIR"), name = env("K_PCDATA_NAME");
  bool bare = !env("K_PCDATA_BARE").empty();
  CPcCache cache;
  if (cache.init() != 0) return 10;
  Sink sink;
  std::string cdp = dir + "/cdp";
  CZdNodePC node(cdp.c_str());
  CZdComms *ep = new CZdComms(&sink);
  node.comms() = ep;
  if (ep->init(ZD_ROLE_CONSOLE) != 0) return 11;
  if (!bare) {
    static const BYTE mac[6] = {0x02, 0, 0, 0, 0, 0x19};
    node.io() = new CPcFileIOStream;
    node.net() = new CPcFileNet(cdp.c_str(), mac, 6, node.io(), 0);
    node.trends() = new CPcTrends;
    if (!node.trends()->init((dir + "/own/NODE").c_str())) return 12;
  }
  CZdNodePCMsgIO io(&node);
  ep->add(&io);
  writeNumber(dir + "/" + name + ".port", ep->nodeInfo().port());
  writeNumber(dir + "/" + name + ".pid", getpid());
  while (!exists(dir + "/stop")) Sleep(2000);
  ep->remove(&io);
  if (node.trends()) node.trends()->stop();
  node.shutdown();
  cache.shutdown();
  return 0;
}

class CancelRequest : public CZdMsgGetBase {
 public:
  CancelRequest(CZdComms *comms, const tagZDNODEID *dest, USHORT msgId)
      : CZdMsgGetBase(comms, nullptr, dest, 0, ZD_DT_PCFILEFIND, nullptr) {
    m_ucMsgType = ZD_MSG_CANCEL;
    setMsgID(msgId);
  }
};

// Sends one cancel from an endpoint of its own and writes the answer.
int runCanceller() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  tagZDNODEID peer;
  memset(&peer, 0, sizeof peer);
  peer.ipAddress = ep.nodeInfo().ipAddress();
  peer.port = USHORT(atoi(env("K_PCDATA_PORT").c_str()));
  CancelRequest cancel(&ep, &peer, USHORT(atoi(env("K_PCDATA_MSGID").c_str())));
  writeNumber(env("K_PCDATA_DIR") + "/cancel.rc", cancel.run());
  ep.shutdown();
  return 0;
}

std::string g_dir;
std::vector<std::pair<std::string, std::string>> g_env;  // the answerers' fixed environment

const int g_role = [] {
  std::string role = env("K_PCDATA_ROLE");
  if (role == "answerer") _exit(runAnswerer());
  if (role == "canceller") _exit(runCanceller());
  static char dir[] = "/tmp/pcdata_wire_test.XXXXXX";
  g_dir = mkdtemp(dir);
  setenv("K_MACHINE_DIR", g_dir.c_str(), 1);
  setenv("K_CLOCK_SCALE", "20", 1);
  setenv("K_CLOCK_ORIGIN", std::to_string(time(nullptr)).c_str(), 1);
  return 0;
}();

// ------------------------------------------------------------ asking side

// Collects the later messages of file searches: per message its records,
// its first chunk's header and its arrival on the scaled clock.
class Arrivals : public CZdMsgIO {
 public:
  struct Msg {
    USHORT msgId;
    int chunks;
    std::vector<tagZDPCFILEFIND> records;
    ULONGLONG at;
  };
  short notify(CZdComms *, void *&, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    if (h->msgType != ZD_MSG_REPLY || h->dataType != ZD_DT_PCFILEFIND) return 0;
    Msg m{h->msgId, msgs->count(), {}, GetTickCount64()};
    for (int i = 0; i < msgs->count(); ++i) {
      PZDMSGHDR c = (*msgs)[i]->msgHdr();
      EXPECT_EQ(c->recordSize, 560);
      const BYTE *p = reinterpret_cast<const BYTE *>(c) + ZD_MSG_HDR_SIZE;
      for (int r = 0; r < c->recordCount; ++r) {
        tagZDPCFILEFIND rec;
        memcpy(&rec, p + 560 * r, sizeof rec);
        m.records.push_back(rec);
      }
    }
    std::lock_guard<std::mutex> g(lock_);
    msgs_.push_back(m);
    return ZD_ERR_PROCESSED;
  }
  // The messages of one search once its header-only final message came
  // (empty when it did not come within seconds).
  std::vector<Msg> search(USHORT msgId, int seconds) {
    for (int i = 0; i <= seconds * 10; ++i) {
      {
        std::lock_guard<std::mutex> g(lock_);
        std::vector<Msg> out;
        for (auto &m : msgs_)
          if (m.msgId == msgId) out.push_back(m);
        if (!out.empty() && out.back().records.empty()) return out;
      }
      usleep(100000);
    }
    return {};
  }
  int batches(USHORT msgId) {
    std::lock_guard<std::mutex> g(lock_);
    return int(std::count_if(msgs_.begin(), msgs_.end(),
                             [&](const Msg &m) { return m.msgId == msgId && !m.records.empty(); }));
  }

 private:
  std::mutex lock_;
  std::vector<Msg> msgs_;
};

void writeFile(const std::string &path, size_t size, unsigned seed) {
  std::vector<char> data(size);
  std::mt19937 gen(seed);
  for (auto &c : data) c = char(gen());
  std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(size));
}

std::string readHostFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeTrends(const std::string &path, const std::vector<CPcTrendData> &samples) {
  CPcFileIOStream f;
  ASSERT_TRUE(f.open(path.c_str(), CPcFileIOBase::accessWrite));
  for (auto s : samples) ASSERT_EQ(CPcTrends::writeTrendRecord(f, s), 0);
  f.close();
}

CPcTrendData trend(LONG start, LONG end, short cpu, double rcvd, double sent) {
  CPcTrendData t;
  t.startTime() = start;
  t.endTime() = end;
  t.cpuUsage() = cpu;
  t.bytesRcvd() = rcvd;
  t.bytesSent() = sent;
  return t;
}

long bootTime() {
  std::ifstream in("/proc/stat");
  std::string k;
  long btime = 0;
  while (in >> k)
    if (k == "btime") in >> btime;
  return btime;
}

std::set<ULONG> procScan() {
  std::set<ULONG> out;
  if (DIR *d = opendir("/proc")) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] >= '0' && e->d_name[0] <= '9') out.insert(ULONG(atol(e->d_name)));
    closedir(d);
  }
  return out;
}

template <class R>
std::vector<R> records(CZdMsgBase &req) {
  std::vector<R> out;
  R r;
  while (req.next(&r, 1) == 0) out.push_back(r);
  return out;
}

class PcDataWire : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = g_dir;
    for (const char *sub : {"/cdp", "/cdp/0200", "/own", "/pathbin", "/find", "/find/sub", "/view"})
      mkdir((dir + sub).c_str(), 0755);
    // A reboot history the answerer's trends go on from.
    {
      CPcFileIOStream f;
      ASSERT_TRUE(f.open((dir + "/own/NODE.TRN").c_str(), CPcFileIOBase::accessWrite));
      for (auto p : {std::pair<LONG, LONG>{1000, 2000}, {3000, 4000}}) {
        CPcRebootData b;
        b.setStartTime(p.first);
        b.setEndTime(p.second);
        ASSERT_EQ(CPcTrends::writeRebootRecord(f, b), 0);
      }
    }
    g_env = {{"K_PCDATA_ROLE", "answerer"},
             {"K_PCDATA_DIR", dir},
             {"K_MACHINE_DIR", dir},
             {"K_CLOCK_SCALE", env("K_CLOCK_SCALE")},
             {"K_CLOCK_ORIGIN", env("K_CLOCK_ORIGIN")},
             {"PATH", dir + "/pathbin:/usr/bin:/bin"},
             {"PCDATA_FIXED", "one value = two"}};
    full = start("full", false);
    bare = start("bare", true);
    sink = new Sink;
    ep = new CZdComms(sink);
    ASSERT_EQ(ep->init(ZD_ROLE_CONSOLE), 0);
    ep->add(&arrivals);
    fullPeer = peerOf("full");
    barePeer = peerOf("bare");
  }
  static void TearDownTestSuite() {
    std::ofstream(dir + "/stop") << "\n";
    netns::waitChild(full, 20);
    netns::waitChild(bare, 20);
    ep->remove(&arrivals);
    ep->shutdown();
    delete ep;
    delete sink;
  }
  static pid_t start(const std::string &name, bool isBare) {
    return netns::startProgram({netns::selfExe()}, [name, isBare] {
      clearenv();
      for (auto &kv : g_env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
      setenv("K_PCDATA_NAME", name.c_str(), 1);
      if (isBare) setenv("K_PCDATA_BARE", "1", 1);
    });
  }
  static tagZDNODEID peerOf(const std::string &name) {
    tagZDNODEID p;
    memset(&p, 0, sizeof p);
    for (int i = 0; i < 300 && !exists(dir + "/" + name + ".port"); ++i) usleep(50000);
    p.ipAddress = ep->nodeInfo().ipAddress();
    p.port = USHORT(readNumber(dir + "/" + name + ".port"));
    strcpy(p.hostName, "ANSWERER");
    return p;
  }
  void SetUp() override { ASSERT_NE(fullPeer.port, 0) << "the answering process did not start"; }

  // A file search: the acknowledgement's result, and the message id.
  static short find(const tagZDNODEID &peer, const char *drives, const char *folder, const char *specs, int searchPath,
                    USHORT &msgId) {
    tagZDPCFILEFIND r;
    memset(&r, 0, sizeof r);
    zdPutText(r.request.drives, sizeof r.request.drives, drives);
    zdPutText(r.request.folder, sizeof r.request.folder, folder);
    zdPutText(r.request.fileSpecs, sizeof r.request.fileSpecs, specs);
    r.searchPath = SHORT(searchPath);
    CZdMsgGetPcFileFind req(ep, &peer, &r);
    msgId = zdNextMsgID();
    req.setMsgID(msgId);
    return req.run();
  }
  // The folder of the test below the root of C:, as a search names it.
  static std::string below(const std::string &sub) { return platform(dir + sub).substr(2); }

  static std::string dir;
  static pid_t full, bare;
  static Sink *sink;
  static CZdComms *ep;
  static Arrivals arrivals;
  static tagZDNODEID fullPeer, barePeer;
};
std::string PcDataWire::dir;
pid_t PcDataWire::full, PcDataWire::bare;
Sink *PcDataWire::sink;
CZdComms *PcDataWire::ep;
Arrivals PcDataWire::arrivals;
tagZDNODEID PcDataWire::fullPeer, PcDataWire::barePeer;

TEST_F(PcDataWire, GlobalIsTheMachinesOwnReading) {
  CZdMsgGetPcGlobal req(ep, &fullPeer);
  ASSERT_EQ(req.run(), 0);
  auto got = records<tagZDPCGLOBAL>(req);
  ASSERT_EQ(got.size(), 1u);
  CPcCache cache;
  cache.init();
  CPcMachineInfo info;
  CPcNetworkAdapter adapter;
  tagZDPCGLOBAL want;
  pcGlobalRecord(want, info, adapter.first() ? &adapter : nullptr, ep->nodeInfo().subnetMask());
  cache.shutdown();
  EXPECT_EQ(memcmp(&got[0], &want, sizeof want), 0);
  EXPECT_EQ(got[0].subnetMask, ep->nodeInfo().subnetMask());
}

TEST_F(PcDataWire, EnvironmentIsTheFixedOne) {
  CZdMsgGetPcEnv req(ep, &fullPeer);
  ASSERT_EQ(req.run(), 0);
  auto got = records<tagZDPCENV>(req);
  std::vector<std::pair<std::string, std::string>> want = g_env;
  want.push_back({"K_PCDATA_NAME", "full"});
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].size, 1288u);
    EXPECT_EQ(got[i].version, 0x00010000u);
    EXPECT_STREQ(got[i].name, want[i].first.c_str()) << i;
    if (want[i].first == "PATH")
      EXPECT_STREQ(got[i].value, (platform(dir + "/pathbin") + ";" + platform("/usr/bin") + ";" + platform("/bin")).c_str());
    else
      EXPECT_STREQ(got[i].value, want[i].second.c_str()) << want[i].first;
  }
}

TEST_F(PcDataWire, StatusAgainstProcAndStatvfs) {
  CZdMsgGetPcStatus req(ep, &fullPeer);
  ASSERT_EQ(req.run(), 0);
  auto got = records<tagZDPCSTATUS>(req);
  ASSERT_EQ(got.size(), 1u);
  const tagZDPCSTATUS &s = got[0];
  EXPECT_EQ(s.size, 2200u);
  EXPECT_NEAR(double(s.tmStarted), double(bootTime()), 2.0);
  EXPECT_EQ(s.daysActive, s.tmDuration / 86400 + (s.tmDuration % 86400 ? 1 : 0));
  std::map<std::string, unsigned long long> mem;
  {
    std::ifstream in("/proc/meminfo");
    std::string k;
    unsigned long long v;
    std::string unit;
    while (in >> k >> v) {
      mem[k] = v * 1024;
      std::getline(in, unit);
    }
  }
  EXPECT_EQ(s.totalPhys, ULONG(std::min(mem["MemTotal:"], 0xFFFFFFFFull)));
  for (char c : std::string(s.swapFilePath)) EXPECT_EQ(c, char(tolower((unsigned char)c)));
  EXPECT_LE(s.memoryLoad, 100);
  EXPECT_LE(s.cpuUsage, 100);
  // C: is the root file system: when the swap path names it, its free MB
  // comes first.
  if (strstr(s.swapFilePath, "c:")) {
    struct statvfs vs;
    ASSERT_EQ(statvfs("/", &vs), 0);
    EXPECT_NEAR(double(s.mbFree[0]), double(uint64_t(vs.f_bavail) * vs.f_frsize >> 20), 64.0);
  }
}

TEST_F(PcDataWire, ProcessesAndModules) {
  std::set<ULONG> before = procScan();
  CZdMsgGetPcProcesses req(ep, &fullPeer);
  ASSERT_EQ(req.run(), 0);
  std::set<ULONG> after = procScan();
  auto got = records<tagZDPCPROCESS>(req);
  std::set<ULONG> pids;
  for (auto &p : got) {
    EXPECT_EQ(p.size, 568u);
    pids.insert(p.pid);
  }
  for (ULONG pid : before)
    if (after.count(pid)) EXPECT_TRUE(pids.count(pid)) << pid;
  ULONG child = ULONG(readNumber(dir + "/full.pid"));
  ASSERT_TRUE(pids.count(child));

  CZdMsgGetPcModules mods(ep, &fullPeer, child);
  ASSERT_EQ(mods.run(), 0);
  auto modules = records<tagZDPCMODULE>(mods);
  ASSERT_FALSE(modules.empty());
  bool self = false;
  for (auto &m : modules) {
    EXPECT_EQ(m.pid, child);
    self |= std::string(m.path).find("PCDATA_WIRE") != std::string::npos ||
            std::string(m.path).find("pcdata_wire") != std::string::npos;
  }
  EXPECT_TRUE(self) << "the answerer's own program is one of its modules";

  // A process that does not exist: a header-only reply.
  CZdMsgGetPcModules none(ep, &fullPeer, 0x7FFFFFF0);
  ASSERT_EQ(none.run(), 0);
  ASSERT_EQ(none.msgs()->count(), 1);
  EXPECT_EQ((*none.msgs())[0]->msgHdr()->recordCount, 0);
  EXPECT_EQ(records<tagZDPCMODULE>(none).size(), 0u);
}

TEST_F(PcDataWire, DisksAgainstStatvfs) {
  CZdMsgGetPcDisks req(ep, &fullPeer);
  ASSERT_EQ(req.run(), 0);
  auto got = records<tagZDPCDISK>(req);
  ASSERT_FALSE(got.empty());
  bool network = false, sawC = false;
  for (auto &d : got) {
    EXPECT_EQ(d.size, 536u);
    if (!d.isLocal) network = true;
    EXPECT_FALSE(d.isLocal && network) << "local drives come first";
    EXPECT_EQ(d.isLow, d.sizeMB == 0 || (1.0 - double(d.usedMB) / d.sizeMB) * 100 < 10 ? 1 : 0);
    if (d.id != 'C') continue;
    sawC = true;
    struct statvfs vs;
    ASSERT_EQ(statvfs("/", &vs), 0);
    uint64_t size = uint64_t(vs.f_blocks) * vs.f_frsize >> 20, avail = uint64_t(vs.f_bavail) * vs.f_frsize >> 20;
    EXPECT_NEAR(double(d.sizeMB), double(size), 1.0);
    EXPECT_NEAR(double(d.sizeMB - d.usedMB), double(avail), 64.0);
    EXPECT_EQ(d.userLogin[0], 0);
    EXPECT_EQ(d.uncPath[0], 0);
  }
  EXPECT_TRUE(sawC);
}

TEST_F(PcDataWire, TrendsRebootsAndEmptyStores) {
  // The answerer samples once a (scaled) minute: 3 s here.
  std::vector<tagZDPCTREND> samples;
  for (int i = 0; i < 100 && samples.empty(); ++i) {
    CZdMsgGetPcTrends req(ep, &fullPeer);
    ASSERT_EQ(req.run(), 0);
    samples = records<tagZDPCTREND>(req);
    if (samples.empty()) usleep(100000);
  }
  ASSERT_FALSE(samples.empty());
  for (size_t i = 0; i < samples.size(); ++i) {
    const tagZDPCTREND &t = samples[i];
    EXPECT_EQ(t.size, 40u);
    // A minute each (the first from the sampler's start).
    EXPECT_GE(t.endTime - t.startTime, 0);
    EXPECT_LE(t.endTime - t.startTime, 62);
    if (i) EXPECT_GE(t.startTime, samples[i - 1].startTime);
    EXPECT_LE(t.cpuUsage, 100);
    EXPECT_GE(t.bytesRcvd, 0.0);
  }

  CZdMsgGetPcReboots reboots(ep, &fullPeer);
  ASSERT_EQ(reboots.run(), 0);
  auto periods = records<tagZDPCREBOOT>(reboots);
  ASSERT_EQ(periods.size(), 3u);
  EXPECT_EQ(periods[0].startTime, 1000);
  EXPECT_EQ(periods[0].endTime, 2000);
  EXPECT_EQ(periods[1].startTime, 3000);
  EXPECT_EQ(periods[1].endTime, 4000);
  EXPECT_NEAR(double(periods[2].startTime), double(bootTime()), 2.0);
  EXPECT_EQ(periods[2].size, 16u);

  // A node without a trend store answers with a header only.
  CZdMsgGetPcTrends noTrends(ep, &barePeer);
  ASSERT_EQ(noTrends.run(), 0);
  EXPECT_EQ(noTrends.msgs()->count(), 1);
  EXPECT_TRUE(records<tagZDPCTREND>(noTrends).empty());
  CZdMsgGetPcReboots noReboots(ep, &barePeer);
  ASSERT_EQ(noReboots.run(), 0);
  EXPECT_EQ(noReboots.msgs()->count(), 1);
  EXPECT_TRUE(records<tagZDPCREBOOT>(noReboots).empty());
}

TEST_F(PcDataWire, NetTrendsOverTheNodeFiles) {
  std::string folder = dir + "/cdp/0200";
  auto ask = [&] {
    CZdMsgGetNetTrends req(ep, &fullPeer);
    EXPECT_EQ(req.run(), 0);
    auto got = records<tagZDNETTRENDS>(req);
    EXPECT_EQ(got.size(), 1u);
    tagZDNETTRENDS r;
    memset(&r, 0, sizeof r);
    if (!got.empty()) r = got[0];
    return r;
  };
  // Node files without samples: nodes 0 and zeros.
  writeTrends(folder + "/00000001.NET", {});
  writeTrends(folder + "/00000002.NET", {});
  tagZDNETTRENDS r = ask();
  tagZDNETTRENDS zero;
  memset(&zero, 0, sizeof zero);
  zero.size = 56;
  zero.version = 0x00010000;
  EXPECT_EQ(memcmp(&r, &zero, sizeof r), 0);

  // Three nodes with samples, one not started and one empty.
  writeTrends(folder + "/00000001.NET", {trend(5000, 5060, 30, 1000.0, 100.0)});
  writeTrends(folder + "/00000003.NET", {trend(4990, 5050, 20, 2000.0, 200.0), trend(5050, 5110, 40, 500.0, 50.0)});
  writeTrends(folder + "/00000004.NET", {trend(5010, 5070, 11, 4000.0, 400.0)});
  writeTrends(folder + "/00000005.NET", {trend(0, 60, 99, 1e9, 1e9)});
  r = ask();
  tagZDNETTRENDS want = zero;
  want.start = 4990;
  want.stop = 5110;
  want.nodes = 3;
  want.cpuUsage = (30 + 20 + 40 + 11) / 3;
  want.bytesRcvdTotal = 7500.0;
  want.bytesSentTotal = 750.0;
  want.bytesRcvdMean = 7500.0 / 3;
  want.bytesSentMean = 750.0 / 3;
  EXPECT_EQ(memcmp(&r, &want, sizeof r), 0);
  EXPECT_EQ(r.nodes, 3);
  EXPECT_EQ(r.cpuUsage, 33);

  // A node without node files still answers one record.
  CZdMsgGetNetTrends bareReq(ep, &barePeer);
  ASSERT_EQ(bareReq.run(), 0);
  auto bareGot = records<tagZDNETTRENDS>(bareReq);
  ASSERT_EQ(bareGot.size(), 1u);
  EXPECT_EQ(memcmp(&bareGot[0], &zero, sizeof zero), 0);
}

TEST_F(PcDataWire, FileViewChunks) {
  struct Case {
    const char *name;
    size_t size;
    std::vector<USHORT> pieces;  // record size of each chunk
  } cases[] = {
      {"empty", 0, {0}},
      {"one", 63792, {63792}},
      {"two", 63793, {63792, 1}},
      {"three", 63792 * 2 + 500, {63792, 63792, 500}},
      {"small", 10, {10}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string host = dir + "/view/" + c.name;
    writeFile(host, c.size, unsigned(c.size));
    CZdMsgGetFileView req(ep, &barePeer, platform(host).c_str());
    ASSERT_EQ(req.run(), 0);
    ASSERT_EQ(req.msgs()->count(), int(c.pieces.size()));
    std::string content;
    for (int i = 0; i < req.msgs()->count(); ++i) {
      PZDMSGHDR h = (*req.msgs())[i]->msgHdr();
      EXPECT_EQ(h->result, 0);
      EXPECT_EQ(h->recordSize, c.pieces[size_t(i)]) << i;
      EXPECT_EQ(h->recordCount, c.pieces[size_t(i)] ? 1 : 0) << i;
      USHORT seq = c.pieces.size() == 1 ? 0 : (size_t(i) + 1 == c.pieces.size() ? 0xFFFF : USHORT(i + 1));
      EXPECT_EQ(h->sequence, seq) << i;
      content.append(reinterpret_cast<const char *>(h) + ZD_MSG_HDR_SIZE, h->recordSize);
    }
    EXPECT_TRUE(content == readHostFile(host));
    ULONG error = 1;
    EXPECT_EQ(req.result(&error), 0);
    EXPECT_EQ(error, 0u);
    BYTE buf[16];
    EXPECT_EQ(req.next(buf, 1), ZD_ERR_UNKNOWN);
  }

  // Missing, and above the limit (a sparse file): 7 with the error number.
  std::string big = dir + "/view/big";
  {
    FILE *f = fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseek(f, long(ZD_MAX_FILEVIEW_BYTES), SEEK_SET), 0);
    fputc('x', f);
    fclose(f);
  }
  struct Failure {
    std::string path;
    ULONG error;
  } failures[] = {{platform(dir + "/view/missing"), ENOENT}, {platform(big), EFBIG}, {"", ENOENT}};
  for (const auto &f : failures) {
    SCOPED_TRACE(f.path);
    CZdMsgGetFileView req(ep, &barePeer, f.path.c_str());
    EXPECT_EQ(req.run(), ZD_RC_FILE_ACCESS);
    ASSERT_EQ(req.msgs()->count(), 1);
    PZDMSGHDR h = (*req.msgs())[0]->msgHdr();
    EXPECT_EQ(h->recordCount, 0);
    EXPECT_EQ(h->param1, f.error);
    ULONG error = 0;
    EXPECT_EQ(req.result(&error), ZD_RC_FILE_ACCESS);
    EXPECT_EQ(error, f.error);
  }
  // Exactly at the limit is sent (only its size is checked here: the
  // pieces are not read for the refusal above).
  EXPECT_EQ(ZD_MAX_FILEVIEW_BYTES, 4095ull * 63792);
}

TEST_F(PcDataWire, FileSearchFindsInTheChosenPlaces) {
  writeFile(dir + "/pathbin/PCDFIND1.TXT", 10, 1);
  writeFile(dir + "/find/sub/PCDFIND1.TXT", 20, 2);
  struct Case {
    const char *drives;
    std::string folder;
    int searchPath;
    std::string wantFolder;
    SHORT isPath;
  } cases[] = {
      {"", "", 1, dir + "/pathbin", 1},                 // no drive: only the system folder and the path
      {"C", below("/find"), 0, dir + "/find/sub", 0},    // the drive's folder, recursively
      {"0", below("/find"), 1, dir + "/pathbin", 1},     // '0' is no drive either
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.drives) + " " + c.folder);
    USHORT msgId;
    ASSERT_EQ(find(fullPeer, c.drives, c.folder.c_str(), "nothing.here;PCDFIND1.TXT", c.searchPath, msgId), 0);
    auto msgs = arrivals.search(msgId, 60);
    ASSERT_FALSE(msgs.empty()) << "no final message";
    std::vector<tagZDPCFILEFIND> found;
    for (auto &m : msgs) found.insert(found.end(), m.records.begin(), m.records.end());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].result.name, "PCDFIND1.TXT");
    std::string path = found[0].result.path;
    std::string want = platform(c.wantFolder) + "/";
    for (char &ch : want) ch = ch == '\\' ? '/' : char(toupper((unsigned char)ch));
    EXPECT_EQ(path, want);
    EXPECT_EQ(found[0].includeNetwork, c.isPath);  // isPath
    EXPECT_EQ(found[0].size, 560u);
    EXPECT_EQ(found[0].version, 0x00010000u);
  }

  // Nothing found: only the header-only final message.
  USHORT msgId;
  ASSERT_EQ(find(fullPeer, "C", below("/find").c_str(), "NOSUCH.XYZ", 0, msgId), 0);
  auto msgs = arrivals.search(msgId, 60);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].chunks, 1);
  EXPECT_TRUE(msgs[0].records.empty());
}

TEST_F(PcDataWire, FileSearchBatchesComeEightSecondsApart) {
  // /usr holds thousands of headers: the search runs for many (scaled) seconds.
  USHORT msgId;
  ASSERT_EQ(find(fullPeer, "C", "\\usr", "*.h", 0, msgId), 0);
  auto msgs = arrivals.search(msgId, 600);
  ASSERT_GE(msgs.size(), 3u) << "at least two batches and the final message";
  std::set<std::string> seen;
  for (size_t i = 0; i + 1 < msgs.size(); ++i) {
    EXPECT_FALSE(msgs[i].records.empty()) << i;
    for (auto &r : msgs[i].records)
      EXPECT_TRUE(seen.insert(std::string(r.result.path) + r.result.name).second) << "sent twice";
    // Sent at least 8 s apart; 1 s of slack for the way over.
    if (i > 0 && i + 2 < msgs.size()) EXPECT_GE(msgs[i].at - msgs[i - 1].at, 7000u) << i;
  }
  EXPECT_TRUE(msgs.back().records.empty());
}

TEST_F(PcDataWire, FileSearchCancelOnlyFromTheAsker) {
  USHORT msgId;
  ASSERT_EQ(find(fullPeer, "C", "", "*", 0, msgId), 0);
  for (int i = 0; i < 600 && arrivals.batches(msgId) == 0; ++i) usleep(100000);
  ASSERT_GT(arrivals.batches(msgId), 0);

  // Another sender (another endpoint, same address): not taken.
  pid_t canceller = netns::startProgram({netns::selfExe()}, [msgId] {
    setenv("K_PCDATA_ROLE", "canceller", 1);
    setenv("K_PCDATA_DIR", g_dir.c_str(), 1);
    setenv("K_PCDATA_PORT", std::to_string(fullPeer.port).c_str(), 1);
    setenv("K_PCDATA_MSGID", std::to_string(msgId).c_str(), 1);
  });
  EXPECT_EQ(netns::waitChild(canceller, 60), 0);
  EXPECT_EQ(readNumber(dir + "/cancel.rc"), ZD_RC_NO_HANDLER);
  EXPECT_TRUE(arrivals.search(msgId, 0).empty()) << "the search went on";
  // Another message id from the asker: not taken either.
  {
    CancelRequest other(ep, &fullPeer, USHORT(msgId + 1));
    EXPECT_EQ(other.run(), ZD_RC_NO_HANDLER);
  }

  CancelRequest cancel(ep, &fullPeer, msgId);
  EXPECT_EQ(cancel.run(), 0);
  ASSERT_EQ(cancel.msgs()->count(), 1);
  PZDMSGHDR ack = (*cancel.msgs())[0]->msgHdr();
  EXPECT_EQ(ack->msgType, ZD_MSG_ACK);
  EXPECT_EQ(ack->dataType, ZD_DT_PCFILEFIND);
  EXPECT_EQ(ack->msgId, 0);
  // The search stops and sends its end marker.
  auto msgs = arrivals.search(msgId, 30);
  ASSERT_FALSE(msgs.empty());
  EXPECT_TRUE(msgs.back().records.empty());
}

}  // namespace
