// Two IP segments joined by a router (scripts/netns --segment-b): the
// installer's segment file makes segment A's master find segment B's, after
// one ping round both masters list both segments, and a console in A finds
// B's master through A's.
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

#include "pcfileio.h"
#include "zdmsgnode.h"
#include "zdnode.h"

#include "../../testsupport/netns_child.h"

namespace {

using netns::env;
using netns::exists;
using netns::fails;

// PC1 master of A, PC2 console in A, PC3 master of B, PC4 console in B.
const ULONG kSegA = 0x0A4D00FFUL, kSegB = 0x0A4D01FFUL;
const BYTE kMacB[6] = {0x02, 0x77, 0, 0, 0, 3};

std::string readAll(const std::string &path) { return netns::fileText(path); }

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

// The segment list of a master, as reply records.
std::vector<tagZDWANSEGLIST> segments(CZdComms &ep, const tagZDNODEID &master) {
  tagZDNODEID dest = master;
  CZdMsgGetWanSegList req(&ep, &dest);
  std::vector<tagZDWANSEGLIST> out;
  short rc = req.run();
  if (rc != 0) printf("segment list from %s: %d\n", CZdNodeInfo::ipAddress(dest.ipAddress), rc);
  if (rc != 0) return out;
  tagZDWANSEGLIST r;
  while (req.next(&r, 1) == 0) out.push_back(r);
  return out;
}

const tagZDWANSEGLIST *findSegment(const std::vector<tagZDWANSEGLIST> &list, ULONG address) {
  for (const auto &r : list)
    if (r.ipAddress == address) return &r;
  return nullptr;
}

int runConsole() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  bool inA = env("K_SEGMENT") == "A";
  tagZDNODEID master;
  memset(&master, 0, sizeof master);
  master.ipAddress = inA ? 0x0A4D000BUL : 0x0A4D010DUL;
  master.port = USHORT(atoi(env("K_MASTER_PORT").c_str()));
  ULONG other = inA ? kSegB : kSegA;
  // The first ping round runs as the master starts; wait for its merge.
  std::vector<tagZDWANSEGLIST> list;
  for (int i = 0; i < 120 && !findSegment(list, other); ++i) {
    list = segments(ep, master);
    if (!findSegment(list, other)) Sleep(500);
  }
  NETNS_CHECK(findSegment(list, inA ? kSegA : kSegB), "own segment missing");
  const tagZDWANSEGLIST *seg = findSegment(list, other);
  NETNS_CHECK(seg, "the other segment is not listed (%zu entries)", list.size());
  if (inA && seg) {
    tagZDWANGETMASTER q;
    memset(&q, 0, sizeof q);
    q.ipAddress = kSegB;
    memcpy(q.macAddress, kMacB, 6);
    CZdMsgGetWanMaster req(&ep, &master, &q);
    short rc = req.run();
    NETNS_CHECK(rc == 0, "lookup of B's master %d", rc);
    tagZDWANGETMASTER r;
    NETNS_CHECK(req.next(&r, 1) == 0, "lookup record");
    NETNS_CHECK(r.master.ipAddress == 0x0A4D010DUL, "B's master %s", CZdNodeInfo::ipAddress(r.master.ipAddress));
    NETNS_CHECK(r.master.port == USHORT(atoi(env("K_OTHER_PORT").c_str())), "B's master port %hu", r.master.port);
  }
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

std::string g_exe;

class TwoSegments : public ::testing::Test {
 protected:
  pid_t startNode(int pc, const std::string &path) { return netns::startTestNode(g_exe, pc, path); }
  // The listen port of a started node, 0 when it did not start.
  USHORT started(int pc) {
    std::string d = netns::pcDir(pc);
    for (int i = 0; i < 900 && !exists(d + "/state"); ++i) usleep(100000);
    if (atoi(readAll(d + "/init.rc").c_str()) != 0) return 0;
    std::stringstream ss(readAll(d + "/state"));
    std::string role;
    unsigned port = 0;
    ss >> role >> port;
    return role == "master" ? USHORT(port) : 0;
  }
  int console(int pc, const char *segment, USHORT port, USHORT other) {
    pid_t pid = netns::startOnPc(pc, g_exe, [&] {
      setenv("K_PCNODE_SEG_ROLE", "console", 1);
      setenv("K_SEGMENT", segment, 1);
      setenv("K_MASTER_PORT", std::to_string(port).c_str(), 1);
      setenv("K_OTHER_PORT", std::to_string(other).c_str(), 1);
    });
    return netns::waitChild(pid, 120);
  }
};

TEST_F(TwoSegments, MastersLearnEachOthersSegment) {
  std::string a = env("K_NETNS_DIR") + "/cdpA", b = env("K_NETNS_DIR") + "/cdpB";
  mkdir(a.c_str(), 0777);
  mkdir(b.c_str(), 0777);
  pid_t nodeB = startNode(3, b);
  USHORT portB = started(3);
  ASSERT_NE(portB, 0) << readAll(netns::pcDir(3) + "/node.log");
  {
    // The installer's file: the revision tag, then segment B's address.
    std::ofstream f(a + "/instseg.dat", std::ios::binary);
    const ULONG words[2] = {0xFFFF0200UL, kSegB};
    f.write(reinterpret_cast<const char *>(words), sizeof words);
  }
  pid_t nodeA = startNode(1, a);
  USHORT portA = started(1);
  ASSERT_NE(portA, 0) << readAll(netns::pcDir(1) + "/node.log");

  EXPECT_EQ(console(2, "A", portA, portB), 0);
  EXPECT_EQ(console(4, "B", portB, portA), 0);

  for (int pc : {1, 3}) std::ofstream(netns::pcDir(pc) + "/stop") << "\n";
  netns::waitChild(nodeA, 30);
  netns::waitChild(nodeB, 30);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (env("K_PCNODE_SEG_ROLE") == "console") {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(4, 0, {"--segment-b", "2"});
  return 0;
}();

}  // namespace
