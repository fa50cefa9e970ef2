// PC data of HOSTWARD agents on PCs of their own (scripts/netns), asked by a
// console on another PC: each agent runs with a fixed environment, and
// every reply is compared with readings taken in the agent's namespaces
// (ps, stat -f, /proc/meminfo, the interface counters).  A PC outside the
// segment is refused the file requests and answered the data requests.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "agenttest.h"
#include "zdmsgpc.h"

#include "../../testsupport/netns_agents.h"

namespace {

using agenttest::lines;
using agenttest::readAll;
using netns::env;
using netns::exists;
using netns::inNet;
using netns::inProcess;
using netns::psPids;

const int kAgents = 3, kConsole = 4, kOutside = 5, kPcs = 5;

std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
std::string work() { return env("K_NETNS_DIR") + "/work"; }
ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int traceLevel() const override { return -1; }
};

// ------------------------------------------------------------ the console

// Asks one agent for each data type of K_ASK_TYPES and writes, per type,
// "<type>.rc" (run's status) and "<type>.bin" (the records, or the viewed
// file's pieces).
int runAsk() {
  QuietSink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  tagZDNODEID agent{};
  agent.ipAddress = ULONG(strtoul(env("K_ASK_IP").c_str(), nullptr, 10));
  agent.port = USHORT(atoi(env("K_ASK_PORT").c_str()));
  std::string out = env("K_ASK_OUT");
  std::stringstream types(env("K_ASK_TYPES"));
  for (std::string t; std::getline(types, t, ',');) {
    int type = atoi(t.c_str());
    CZdMsgBase *req = nullptr;
    ULONG size = 0;
    switch (type) {
      case ZD_DT_PCGLOBAL: req = new CZdMsgGetPcGlobal(&ep, &agent), size = sizeof(tagZDPCGLOBAL); break;
      case ZD_DT_PCENV: req = new CZdMsgGetPcEnv(&ep, &agent), size = sizeof(tagZDPCENV); break;
      case ZD_DT_PCSTATUS: req = new CZdMsgGetPcStatus(&ep, &agent), size = sizeof(tagZDPCSTATUS); break;
      case ZD_DT_PCPROCESSES: req = new CZdMsgGetPcProcesses(&ep, &agent), size = sizeof(tagZDPCPROCESS); break;
      case ZD_DT_PCDISKS: req = new CZdMsgGetPcDisks(&ep, &agent), size = sizeof(tagZDPCDISK); break;
      case ZD_DT_PCTRENDS: req = new CZdMsgGetPcTrends(&ep, &agent), size = sizeof(tagZDPCTREND); break;
      case ZD_DT_PCREBOOTS: req = new CZdMsgGetPcReboots(&ep, &agent), size = sizeof(tagZDPCREBOOT); break;
      case ZD_DT_NETTRENDS: req = new CZdMsgGetNetTrends(&ep, &agent), size = sizeof(tagZDNETTRENDS); break;
      case ZD_DT_PCMODULES:
        req = new CZdMsgGetPcModules(&ep, &agent, ULONG(atol(env("K_ASK_PID").c_str()))), size = sizeof(tagZDPCMODULE);
        break;
      case ZD_DT_FILEVIEW: req = new CZdMsgGetFileView(&ep, &agent, env("K_ASK_PATH").c_str()); break;
      case ZD_DT_PCFILEFIND: {
        tagZDPCFILEFIND r{};
        zdPutText(r.request.fileSpecs, sizeof r.request.fileSpecs, "*.NOTHING");
        req = new CZdMsgGetPcFileFind(&ep, &agent, &r);
        req->setMsgID(zdNextMsgID());
        break;
      }
      default: return 2;
    }
    short rc = req->run();
    std::ofstream bin(out + "/" + t + ".bin", std::ios::binary);
    if (type == ZD_DT_FILEVIEW) {
      for (int i = 0; i < req->msgs()->count(); ++i) {
        PZDMSGHDR h = (*req->msgs())[i]->msgHdr();
        bin.write(reinterpret_cast<const char *>(h) + ZD_MSG_HDR_SIZE, h->recordSize);
      }
    } else if (size) {
      std::vector<char> rec(size);
      while (req->next(rec.data(), 1) == 0) bin.write(rec.data(), std::streamsize(size));
    }
    std::ofstream(out + "/" + t + ".rc") << rc << "\n";
    delete req;
  }
  ep.shutdown();
  return 0;
}

// ------------------------------------------------------------ orchestration

std::string g_origin;

// The agents' whole environment, in order.
std::vector<std::pair<std::string, std::string>> fixedEnv(int pc) {
  return {{"K_MACHINE_DIR", netns::pcDir(pc)},
          {"K_CLOCK_SCALE", "10"},
          {"K_CLOCK_ORIGIN", g_origin},
          {"PATH", "/usr/bin:/bin"},
          {"PCDATA_AGENT", "agent " + std::to_string(pc)}};
}

// Non-loopback receive and send byte totals of a PC's network.
std::pair<unsigned long long, unsigned long long> netBytes(int pc) {
  std::stringstream ss(inNet(pc, "cat /proc/net/dev"));
  unsigned long long rx = 0, tx = 0;
  for (std::string line; std::getline(ss, line);) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    name.erase(0, name.find_first_not_of(' '));
    if (name == "lo") continue;
    std::stringstream f(line.substr(colon + 1));
    unsigned long long v[9] = {};
    for (auto &x : v) f >> x;
    rx += v[0];
    tx += v[8];
  }
  return {rx, tx};
}

template <class R>
std::vector<R> recordsOf(const std::string &bin) {
  std::string b = readAll(bin);
  std::vector<R> out(b.size() / sizeof(R));
  if (!out.empty()) memcpy(out.data(), b.data(), out.size() * sizeof(R));
  return out;
}

class PcDataAgents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mkdir(cdp().c_str(), 0777);
    mkdir(work().c_str(), 0777);
    netns::startAgents(kAgents, fixedEnv, binDir(), cdp(), launchers, agents, ports);
    // The PC outside the segment: its only address is on another one.
    std::string ns = env("K_NETNS_ID") + "-pc" + std::to_string(kOutside);
    std::string cmd = "ip -n " + ns + " addr flush dev eth0 && ip -n " + ns + " addr add 10.78.0.15/24 dev eth0 && ip -n " +
                      ns + " route replace default dev eth0";
    outsideReady = system(cmd.c_str()) == 0;
  }
  static void TearDownTestSuite() { netns::stopAgents(kAgents, launchers); }
  void SetUp() override {
    for (int pc = 1; pc <= kAgents; ++pc) ASSERT_NE(ports[pc], 0) << "agent " << pc << " did not start";
  }

  // Runs the console on a PC against one agent; the folder of its answers.
  static std::string ask(int agent, const std::string &types, int from = kConsole,
                         const std::map<std::string, std::string> &more = {}) {
    static int n = 0;
    std::string out = work() + "/ask" + std::to_string(++n);
    mkdir(out.c_str(), 0777);
    pid_t pid = netns::startOnPc(from, g_exe, [&] {
      setenv("K_PCDATA_ROLE", "ask", 1);
      setenv("K_ASK_IP", std::to_string(pcAddress(agent)).c_str(), 1);
      setenv("K_ASK_PORT", std::to_string(ports[agent]).c_str(), 1);
      setenv("K_ASK_TYPES", types.c_str(), 1);
      setenv("K_ASK_OUT", out.c_str(), 1);
      for (auto &kv : more) setenv(kv.first.c_str(), kv.second.c_str(), 1);
    });
    EXPECT_EQ(netns::waitChild(pid, 120), 0);
    return out;
  }
  static int rcOf(const std::string &out, int type) { return atoi(readAll(out + "/" + std::to_string(type) + ".rc").c_str()); }
  static std::string bin(const std::string &out, int type) { return out + "/" + std::to_string(type) + ".bin"; }

  static pid_t launchers[kAgents + 1], agents[kAgents + 1];
  static USHORT ports[kAgents + 1];
  static bool outsideReady;
};
pid_t PcDataAgents::launchers[kAgents + 1], PcDataAgents::agents[kAgents + 1];
USHORT PcDataAgents::ports[kAgents + 1];
bool PcDataAgents::outsideReady;

TEST_F(PcDataAgents, EnvironmentProcessesDrivesAndMemory) {
  for (int pc = 1; pc <= kAgents; ++pc) {
    SCOPED_TRACE("agent " + std::to_string(pc));
    // stat -f of / in the agent's mount namespace: blocks, available blocks, block size.
    auto statRoot = [&] {
      std::stringstream st(inProcess(agents[pc], "stat -f -c '%b %a %S' /"));
      std::array<unsigned long long, 3> v{};
      st >> v[0] >> v[1] >> v[2];
      return v;
    };
    auto rootBefore = statRoot();
    auto before = psPids(agents[pc]);
    std::string out = ask(pc, "52,54,56,53,51,55,58", kConsole, {{"K_ASK_PID", "1"}});
    auto after = psPids(agents[pc]);

    // The environment is the fixed one (PATH in the platform's form).
    auto env = recordsOf<tagZDPCENV>(bin(out, ZD_DT_PCENV));
    auto want = fixedEnv(pc);
    ASSERT_EQ(env.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_STREQ(env[i].name, want[i].first.c_str());
      if (want[i].first == "PATH")
        EXPECT_STREQ(env[i].value, "C:\\usr\\bin;C:\\bin");
      else
        EXPECT_STREQ(env[i].value, want[i].second.c_str());
    }

    // Every process of both ps scans, and the agent under its NT name.
    auto procs = recordsOf<tagZDPCPROCESS>(bin(out, ZD_DT_PCPROCESSES));
    std::map<ULONG, std::string> names;
    for (auto &p : procs) names[p.pid] = p.fileName;
    ASSERT_FALSE(before.empty());
    for (ULONG pid : before)
      if (after.count(pid)) EXPECT_TRUE(names.count(pid)) << pid;
    ASSERT_TRUE(names.count(1)) << "the agent is its namespace's first process";
    EXPECT_EQ(names[1], "HostWard");

    // Drives against stat -f before and after the request: size f_blocks, free f_bavail
    // within what the disk moved between the two readings, plus 64 MB for a disk in use.
    auto disks = recordsOf<tagZDPCDISK>(bin(out, ZD_DT_PCDISKS));
    auto rootAfter = statRoot();
    unsigned long long blocks = rootAfter[0], bsize = rootAfter[2];
    ASSERT_GT(bsize, 0u);
    ASSERT_EQ(rootBefore[2], bsize);
    double freeLow = double(std::min(rootBefore[1], rootAfter[1]) * bsize >> 20) - 64.0;
    double freeHigh = double(std::max(rootBefore[1], rootAfter[1]) * bsize >> 20) + 64.0;
    bool sawC = false;
    for (auto &d : disks) {
      if (d.id != 'C') continue;
      sawC = true;
      EXPECT_EQ(d.isLocal, 1);
      EXPECT_NEAR(double(d.sizeMB), double(blocks * bsize >> 20), 1.0);
      EXPECT_GE(double(d.sizeMB - d.usedMB), freeLow);
      EXPECT_LE(double(d.sizeMB - d.usedMB), freeHigh);
    }
    EXPECT_TRUE(sawC);

    // Memory against /proc/meminfo, clamped to 32 bits.
    auto status = recordsOf<tagZDPCSTATUS>(bin(out, ZD_DT_PCSTATUS));
    ASSERT_EQ(status.size(), 1u);
    std::map<std::string, unsigned long long> mem;
    {
      std::stringstream mi(inProcess(agents[pc], "cat /proc/meminfo"));
      std::string k, unit;
      unsigned long long v;
      while (mi >> k >> v) {
        mem[k] = v * 1024;
        std::getline(mi, unit);
      }
    }
    auto clamp = [](unsigned long long v) { return double(std::min(v, 0xFFFFFFFFull)); };
    EXPECT_EQ(double(status[0].totalPhys), clamp(mem["MemTotal:"]));
    EXPECT_NEAR(double(status[0].availPhys), clamp(mem["MemAvailable:"]), 256.0 * 1024 * 1024);
    EXPECT_EQ(double(status[0].totalPageFile), clamp(mem["SwapTotal:"]));

    // The agent's modules: every file its /proc/1/maps names, once.
    std::set<std::string> mapped;
    {
      std::stringstream maps(inProcess(agents[pc], "cat /proc/1/maps"));
      for (std::string line; std::getline(maps, line);) {
        size_t slash = line.find(" /");
        if (slash != std::string::npos && line.find(" (deleted)") == std::string::npos) mapped.insert(line.substr(slash + 1));
      }
    }
    auto modules = recordsOf<tagZDPCMODULE>(bin(out, ZD_DT_PCMODULES));
    EXPECT_EQ(modules.size(), mapped.size());
    bool program = false;
    for (auto &m : modules) {
      EXPECT_EQ(m.pid, 1u);
      program |= std::string(m.path).find("HOSTWARD") != std::string::npos;
    }
    EXPECT_TRUE(program);

    // The reboot history ends with the current boot.
    auto periods = recordsOf<tagZDPCREBOOT>(bin(out, ZD_DT_PCREBOOTS));
    ASSERT_FALSE(periods.empty());
    long btime = 0;
    {
      std::stringstream stat(inProcess(agents[pc], "cat /proc/stat"));
      for (std::string k; stat >> k;)
        if (k == "btime") stat >> btime;
    }
    EXPECT_NEAR(double(periods.back().startTime), double(btime), 2.0);

    auto global = recordsOf<tagZDPCGLOBAL>(bin(out, ZD_DT_PCGLOBAL));
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(global[0].subnetMask, 0xFFFFFF00u);
  }
}

TEST_F(PcDataAgents, ByteCountersAndTrendSamplesAfterBoundedTraffic) {
  const int pc = 1;
  // Bounded traffic: a file of 4 MB viewed from the console.
  std::string file = netns::pcDir(pc) + "/traffic.dat";
  {
    std::ofstream f(file, std::ios::binary);
    std::string block(1 << 20, 'x');
    for (int i = 0; i < 4; ++i) f << block;
  }
  auto before = netBytes(pc);
  std::string view = ask(pc, "4", kConsole, {{"K_ASK_PATH", "C:" + file}});
  EXPECT_EQ(rcOf(view, ZD_DT_FILEVIEW), 0);
  EXPECT_EQ(readAll(bin(view, ZD_DT_FILEVIEW)).size(), 4u << 20);
  auto mid = netBytes(pc);
  EXPECT_GE(mid.second - before.second, 4ull << 20);

  // The status's totals are the low 32 bits of the counters between two
  // readings.  The agent reads the performance data at most once a
  // (scaled) minute: wait 7 s (70 s at this clock) so its reading is fresh.
  sleep(7);
  mid = netBytes(pc);
  std::string out = ask(pc, "53");
  auto after = netBytes(pc);
  auto status = recordsOf<tagZDPCSTATUS>(bin(out, ZD_DT_PCSTATUS));
  ASSERT_EQ(status.size(), 1u);
  EXPECT_GE(status[0].bytesSent, double(mid.second & 0xFFFFFFFF));
  EXPECT_LE(status[0].bytesSent, double(after.second & 0xFFFFFFFF));
  EXPECT_GE(status[0].bytesRcvd, double(mid.first & 0xFFFFFFFF));
  EXPECT_LE(status[0].bytesRcvd, double(after.first & 0xFFFFFFFF));

  // Wait (6 s a minute at this clock) for a sample that starts after the
  // traffic: the samples from the one holding it on hold at least the
  // 4 MB sent, and no more than the counters moved since the first reading.
  std::vector<tagZDPCTREND> samples;
  auto ended = netBytes(pc);
  for (int i = 0; i < 40; ++i) {
    samples = recordsOf<tagZDPCTREND>(bin(ask(pc, "57"), ZD_DT_PCTRENDS));
    ended = netBytes(pc);
    double sent = 0;
    for (auto &s : samples) sent += s.bytesSent;
    if (samples.size() >= 4 && sent >= double(4u << 20)) break;
    sleep(2);
  }
  ASSERT_GE(samples.size(), 2u);
  double sent = 0, rcvd = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    // Whole minutes from the second on; the first ones end at a whole minute.
    EXPECT_GE(samples[i].endTime - samples[i].startTime, 0);
    if (i >= 2) EXPECT_NEAR(double(samples[i].endTime - samples[i].startTime), 60.0, 3.0);
    sent += samples[i].bytesSent;
    rcvd += samples[i].bytesRcvd;
  }
  // Sample 0 covers the agent's start; the others the counters' growth
  // since then, within what the counters moved in all.
  EXPECT_GE(sent, double(4u << 20));
  EXPECT_LE(sent, double(ended.second));
  EXPECT_LE(rcvd, double(ended.first));
}

TEST_F(PcDataAgents, NetTrendsSumEveryAgentsFile) {
  // Each agent's statistics file holds its newest sample once its first
  // minute (6 s) has passed.
  tagZDNETTRENDS r{};
  for (int i = 0; i < 60; ++i) {
    auto got = recordsOf<tagZDNETTRENDS>(bin(ask(2, "86"), ZD_DT_NETTRENDS));
    ASSERT_EQ(got.size(), 1u);
    r = got[0];
    if (r.nodes == kAgents) break;
    sleep(1);
  }
  EXPECT_EQ(r.nodes, kAgents);
  EXPECT_EQ(r.size, 56u);
  EXPECT_LE(r.start, r.stop);
  EXPECT_DOUBLE_EQ(r.bytesSentMean, r.bytesSentTotal / kAgents);
  EXPECT_DOUBLE_EQ(r.bytesRcvdMean, r.bytesRcvdTotal / kAgents);
}

TEST_F(PcDataAgents, AnotherSegmentReadsDataButNoFiles) {
  ASSERT_TRUE(outsideReady);
  std::string out = ask(1, "4,59,51,52", kOutside, {{"K_ASK_PATH", "C:" + netns::pcDir(1) + "/hostward.log"}});
  EXPECT_EQ(rcOf(out, ZD_DT_FILEVIEW), ZD_RC_DENIED);
  EXPECT_EQ(readAll(bin(out, ZD_DT_FILEVIEW)), "");
  EXPECT_EQ(rcOf(out, ZD_DT_PCFILEFIND), ZD_RC_DENIED);
  EXPECT_EQ(rcOf(out, ZD_DT_PCGLOBAL), 0);
  EXPECT_EQ(recordsOf<tagZDPCGLOBAL>(bin(out, ZD_DT_PCGLOBAL)).size(), 1u);
  EXPECT_EQ(recordsOf<tagZDPCENV>(bin(out, ZD_DT_PCENV)).size(), fixedEnv(1).size());
  // The same requests from the segment are carried out.
  std::string in = ask(1, "4,59", kConsole, {{"K_ASK_PATH", "C:" + netns::pcDir(1) + "/hostward.log"}});
  EXPECT_EQ(rcOf(in, ZD_DT_FILEVIEW), 0);
  EXPECT_EQ(readAll(bin(in, ZD_DT_FILEVIEW)).substr(0, 12), "Connected as");
  EXPECT_EQ(rcOf(in, ZD_DT_PCFILEFIND), 0);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (env("K_PCDATA_ROLE") == "ask") {
    int rc = runAsk();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(kPcs);
  g_origin = std::to_string(time(nullptr));
  return 0;
}();

}  // namespace
