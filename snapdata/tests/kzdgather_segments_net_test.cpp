// PC discovery threads over two IP segments joined by a router
// (scripts/netns --segment-b): the console on PC2 in segment A scans for
// the masters of A and B and reads their node lists, the masters and
// slaves being PC nodes on the shared Client Data Path of their segment.
#include <windows.h>
#include <winsock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kzdgather.h"
#include "zdmsgnode.h"

#include "kzdgathertest.h"

namespace {

using netns::env;
using netns::exists;
using netns::fails;

// PC1 master of A, PC2 console, PC3 slave in A; PC4 master of B, PC5 a
// slave of B that has ended (its node file inactive).
const ULONG kSegA = 0x0A4D00FFUL, kSegB = 0x0A4D01FFUL, kUnserved = 0x0A6309FFUL;
ULONG pcAddress(int pc) { return pc >= 4 ? 0x0A4D0100UL + ULONG(10 + pc) : 0x0A4D0000UL + ULONG(10 + pc); }
void macOf(int pc, BYTE *mac) {
  const BYTE m[6] = {0x02, 0x77, 0, 0, 0, BYTE(pc)};
  memcpy(mac, m, 6);
}

std::string readAll(const std::string &path) { return netns::fileText(path); }

// "<role> <port> <Client Data Path>" of a running node.
struct NodeState {
  std::string role, cdp;
  USHORT port = 0;
};
NodeState stateOf(int pc) {
  NodeState s;
  std::stringstream ss(readAll(netns::pcDir(pc) + "/state"));
  unsigned port = 0;
  ss >> s.role >> port >> s.cdp;
  s.port = USHORT(port);
  return s;
}

// The network form of the Client Data Path that the master on PC pc holds.
std::string networkCdp(int pc, const NodeState &master) { return "\\\\PC" + std::to_string(pc) + "\\C" + master.cdp; }

void checkNode(const CZdMasterCDPs *list, int pc, const NodeState &st, const std::string &cdp, const char *what) {
  const CZdMasterCDP *e = findEntry(list, pcAddress(pc));
  NETNS_CHECK(e, "%s: PC%d missing", what, pc);
  if (!e) return;
  BYTE mac[6];
  macOf(pc, mac);
  std::string host = "PC" + std::to_string(pc);
  NETNS_CHECK(e->master.port == st.port && host == e->master.hostName && strcmp(e->master.userName, "root") == 0 &&
                  memcmp(e->master.macAddress, mac, 6) == 0,
              "%s: PC%d as %s %s port %hu", what, pc, e->master.userName, e->master.hostName, e->master.port);
  NETNS_CHECK(cdp == e->cdp(), "%s: PC%d's Client Data Path %s, not %s", what, pc, e->cdp(), cdp.c_str());
}

int runConsole() {
  CTestSink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  NodeState a = stateOf(1), slaveA = stateOf(3), b = stateOf(4);
  BYTE macA[6], macB[6];
  macOf(1, macA);
  macOf(4, macB);
  {
    HWND w = recordingWindow();
    CPcGathererMgr mgr(w, &ep);
    tagZDWANSEGLIST recs[] = {testSegment(kSegA, 1), testSegment(kSegB, 1), testSegment(kUnserved, 1)};
    CObjList list;
    for (auto &r : recs) list.AddTail(&r);
    NETNS_CHECK(mgr.process(&list, 0) == 0, "type 0 started");
    pumpUntil([&] { return finished(w); }, 90);
    int empty = 0;
    for (CZdMasterCDPs *l : listsOf(w, 3, "type 0")) {
      if (l->GetCount() == 0) {
        ++empty;
        continue;
      }
      NETNS_CHECK(l->GetCount() == 1, "%d masters in one segment", l->GetCount());
      const CZdMasterCDP *m = l->GetHead();
      bool inA = m->master.ipAddress == pcAddress(1);
      NETNS_CHECK(inA || m->master.ipAddress == pcAddress(4), "master %s",
                  CZdNodeInfo::ipAddress(m->master.ipAddress));
      NETNS_CHECK(m->master.port == (inA ? a.port : b.port) && memcmp(m->master.macAddress, inA ? macA : macB, 6) == 0,
                  "%s's master with port %hu and the MAC of its segment entry", inA ? "A" : "B", m->master.port);
    }
    NETNS_CHECK(empty == 1, "%d empty lists", empty);
    dropWindow(w);
  }
  {
    HWND w = recordingWindow();
    CPcGathererMgr mgr(w, &ep);
    tagZDWANSEGLIST recs[] = {testSegment(pcAddress(1), 1, a.port, macA), testSegment(pcAddress(4), 1, b.port, macB),
                              testSegment(pcAddress(4), 1, b.port, macB)};
    CObjList list;
    for (auto &r : recs) list.AddTail(&r);
    NETNS_CHECK(mgr.process(&list, 1) == 0, "type 1 started");
    pumpUntil([&] { return finished(w); }, 90);
    int ofA = 0, ofB = 0;
    for (CZdMasterCDPs *l : listsOf(w, 3, "type 1")) {
      if (findEntry(l, pcAddress(1))) {
        ++ofA;
        NETNS_CHECK(l->GetCount() == 2, "A lists %d nodes", l->GetCount());
        checkNode(l, 1, a, networkCdp(1, a), "A");
        checkNode(l, 3, slaveA, networkCdp(1, a), "A");
      } else {
        ++ofB;
        NETNS_CHECK(l->GetCount() == 1, "B lists %d nodes (the ended slave left out)", l->GetCount());
        checkNode(l, 4, b, networkCdp(4, b), "B");
      }
    }
    NETNS_CHECK(ofA == 1 && ofB == 2, "%d lists of A, %d of B", ofA, ofB);
    dropWindow(w);
  }
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

std::string g_exe;

class TwoSegments : public ::testing::Test {
 protected:
  pid_t startNode(int pc, const std::string &cdp) { return netns::startTestNode(g_exe, pc, cdp); }
  // Waits for a started node to take its role.
  bool running(int pc, const char *role) {
    for (int i = 0; i < 900; ++i) {
      if (exists(netns::pcDir(pc) + "/state") && stateOf(pc).role == role) return true;
      if (exists(netns::pcDir(pc) + "/init.rc") && atoi(readAll(netns::pcDir(pc) + "/init.rc").c_str()) != 0)
        return false;
      usleep(100000);
    }
    return false;
  }
};

TEST_F(TwoSegments, MastersOfBothSegmentsAndTheirNodeLists) {
  std::string a = env("K_NETNS_DIR") + "/cdpA", b = env("K_NETNS_DIR") + "/cdpB";
  mkdir(a.c_str(), 0777);
  mkdir(b.c_str(), 0777);
  pid_t masterA = startNode(1, a);
  ASSERT_TRUE(running(1, "master")) << readAll(netns::pcDir(1) + "/node.log");
  pid_t slaveA = startNode(3, a);
  ASSERT_TRUE(running(3, "slave")) << readAll(netns::pcDir(3) + "/node.log");
  pid_t masterB = startNode(4, b);
  ASSERT_TRUE(running(4, "master")) << readAll(netns::pcDir(4) + "/node.log");
  pid_t slaveB = startNode(5, b);
  ASSERT_TRUE(running(5, "slave")) << readAll(netns::pcDir(5) + "/node.log");
  std::ofstream(netns::pcDir(5) + "/stop") << "\n";
  EXPECT_EQ(netns::waitChild(slaveB, 30), 0);

  pid_t console = netns::startOnPc(2, g_exe, [] {
    setenv("K_GATHER_ROLE", "console", 1);
    setenv("K_CLOCK_SCALE", "5", 1);
  });
  EXPECT_EQ(netns::waitChild(console, 240), 0);

  for (int pc : {1, 3, 4}) std::ofstream(netns::pcDir(pc) + "/stop") << "\n";
  for (pid_t p : {slaveA, masterA, masterB}) netns::waitChild(p, 30);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (env("K_GATHER_ROLE") == "console") {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(5, 0, {"--segment-b", "2"});
  return 0;
}();

}  // namespace
