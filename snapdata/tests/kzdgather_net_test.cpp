// PC discovery threads on the PCs of the harness: the console on PC1 scans
// its segment, where PC2 is a master whose segment list starts with its
// revision tag and PC3 one whose list does not, and reads their node lists.
#include <windows.h>
#include <winsock.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kzdgather.h"
#include "pcwanman.h"
#include "zdmsgnode.h"

#include "kzdgathertest.h"

#include "../../testsupport/netns_child.h"
#include "../../testsupport/zdreply.h"

// Present in the sanitizer build: a leak check now (the PCs' processes end
// with _exit, past the check at exit).
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

using netns::env;
using netns::exists;
using netns::fails;

const BYTE kMacA[6] = {0x02, 0xA0, 0xA0, 0xA0, 0xA0, 0x02};
const BYTE kNodeMac[6] = {0x02, 0x0B, 0x0B, 0x0B, 0x0B, 0x01};
const BYTE kZeroMac[6] = {};
const ULONG kSegment = 0x0A4D00FFUL;     // 10.77.0.255, the harness's segment
const ULONG kUnserved = 0x0A6309FFUL;    // 10.99.9.255: no bridge serves it
const ULONG kPc2 = 0x0A4D000CUL, kPc3 = 0x0A4D000DUL;

tagZDNODELIST nodeRecord(const char *user, const char *host, ULONG ip, USHORT port, SHORT active) {
  tagZDNODELIST r;
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
  zdPutText(r.domainName, sizeof r.domainName, "WORKGROUP");
  zdPutText(r.userName, sizeof r.userName, user);
  zdPutText(r.hostName, sizeof r.hostName, host);
  std::string cdp = std::string("\\\\") + host + "\\CDP";
  zdPutText(r.cdp, sizeof r.cdp, cdp.c_str());
  memcpy(r.macAddress, kNodeMac, 6);
  r.macAddress[5] = BYTE(ip);
  r.port = port;
  r.ipAddress = ip;
  r.isActive = active;
  return r;
}

// A test master: answers discovery with its Client Data Path, data type 102
// with its segment list (tagged or not) and data type 31 with its nodes.
class TestMaster : public CZdMsgIO {
 public:
  TestMaster(bool tagged, std::string cdp, std::vector<tagZDNODELIST> nodes)
      : m_tagged(tagged), m_cdp(std::move(cdp)), m_nodes(std::move(nodes)) {}
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    tagZDNODEID asker = h->sender;
    if (h->msgType == ZD_MSG_DISCOVERY) {
      tagZDCDPPATH path;
      memset(&path, 0, sizeof path);
      path.size = sizeof path;
      path.version = ZD_RECORD_VERSION;
      zdPutText(path.path, sizeof path.path, m_cdp.c_str());
      CTestReply r(comms, nullptr, &asker, sizeof path, ZD_DT_CDP, testRecordBytes(&path, 1));
      r.setMsgID(h->msgId);
      r.run();
      return ZD_ERR_PROCESSED;
    }
    if (h->msgType != ZD_MSG_REQUEST) return 0;
    if (h->dataType == ZD_DT_WANSEGLIST) {
      tagZDWANSEGLIST list[2];
      memset(list, 0, sizeof list);
      for (auto &r : list) {
        r.size = sizeof r;
        r.version = ZD_RECORD_VERSION;
      }
      list[0].ipAddress = PC_WAN_TAG;
      list[0].revisionNumber = 3;
      list[1].ipAddress = kSegment;
      list[1].isActive = 1;
      memcpy(list[1].macAddress, kMacA, 6);
      const tagZDWANSEGLIST *from = m_tagged ? list : list + 1;
      CTestReply r(comms, conn, &asker, sizeof(tagZDWANSEGLIST), ZD_DT_WANSEGLIST,
                   testRecordBytes(from, m_tagged ? 2 : 1));
      r.setMsgID(h->msgId);
      r.run();
      return ZD_ERR_PROCESSED;
    }
    if (h->dataType == ZD_DT_NODELIST) {
      CTestReply r(comms, conn, &asker, sizeof(tagZDNODELIST), ZD_DT_NODELIST,
                   testRecordBytes(m_nodes.data(), m_nodes.size()));
      r.setMsgID(h->msgId);
      r.run();
      return ZD_ERR_PROCESSED;
    }
    return 0;
  }

 private:
  bool m_tagged;
  std::string m_cdp;
  std::vector<tagZDNODELIST> m_nodes;
};

int runMaster(bool tagged) {
  CTestSink sink;
  CZdComms ep(&sink);
  std::vector<tagZDNODELIST> nodes;
  if (tagged) {
    nodes = {nodeRecord("alice", "PC2", kPc2, 4100, 1), nodeRecord("bob", "PC5", 0x0A4D000FUL, 4101, 0),
             nodeRecord("carol", "PC6", 0x0A4D0010UL, 4102, 1)};
  } else {
    nodes = {nodeRecord("dave", "PC3", kPc3, 4200, 1)};
  }
  TestMaster master(tagged, tagged ? "\\\\PC2\\CDP" : "\\\\PC3\\CDP", nodes);
  ep.add(&master);
  if (ep.init(ZD_ROLE_MASTER) != 0) return 11;
  std::ofstream("port") << ep.nodeInfo().port() << "\n";
  std::ofstream("ready") << "\n";
  for (int i = 0; i < 1200 && !exists("stop"); ++i) ep.poll(100000);
  ep.shutdown();
  ep.remove(&master);
  return 0;
}

USHORT portOf(int pc) {
  unsigned port = 0;
  std::ifstream(netns::pcDir(pc) + "/port") >> port;
  return USHORT(port);
}

void checkNodes(const CZdMasterCDPs *list, const std::vector<tagZDNODELIST> &expected, const char *what) {
  NETNS_CHECK(list->GetCount() == int(expected.size()), "%s: %d nodes", what, list->GetCount());
  for (const tagZDNODELIST &n : expected) {
    const CZdMasterCDP *e = findEntry(list, n.ipAddress);
    NETNS_CHECK(e, "%s: %s missing", what, n.hostName);
    if (!e) continue;
    NETNS_CHECK(e->master.port == n.port && strcmp(e->master.userName, n.userName) == 0 &&
                    strcmp(e->master.hostName, n.hostName) == 0 && strcmp(e->master.domainName, n.domainName) == 0 &&
                    memcmp(e->master.macAddress, n.macAddress, 6) == 0,
                "%s: identity of %s", what, n.hostName);
    NETNS_CHECK(strcmp(e->cdp(), n.cdp) == 0, "%s: Client Data Path of %s is %s", what, n.hostName, e->cdp());
  }
}

int runConsole() {
  CTestSink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  auto window = recordingWindow;
  USHORT port2 = portOf(2), port3 = portOf(3);
  std::vector<tagZDNODELIST> nodes2 = {nodeRecord("alice", "PC2", kPc2, 4100, 1),
                                       nodeRecord("carol", "PC6", 0x0A4D0010UL, 4102, 1)};
  std::vector<tagZDNODELIST> nodes3 = {nodeRecord("dave", "PC3", kPc3, 4200, 1)};

  // Masters: the segment, a second record of its network, a network nobody
  // serves and records that are never scanned.
  {
    HWND w = window();
    CPcGathererMgr mgr(w, &ep);
    tagZDWANSEGLIST recs[] = {testSegment(kSegment, 1), testSegment(0x0A4D0080UL, 1), testSegment(kUnserved, 1),
                              testSegment(0x0A4E00FFUL, 0), testSegment(0, 1)};
    CObjList list;
    for (auto &r : recs) list.AddTail(&r);
    NETNS_CHECK(mgr.process(&list, 0) == 0, "type 0 started");
    pumpUntil([&] { return finished(w); }, 60);
    std::vector<CZdMasterCDPs *> lists = listsOf(w, 2, "type 0");
    if (lists.size() == 2) {
      CZdMasterCDPs *found = lists[0]->GetCount() ? lists[0] : lists[1];
      CZdMasterCDPs *none = found == lists[0] ? lists[1] : lists[0];
      NETNS_CHECK(none->GetCount() == 0, "the unserved network gave %d masters", none->GetCount());
      NETNS_CHECK(found->GetCount() == 2, "%d masters found", found->GetCount());
      const CZdMasterCDP *a = findEntry(found, kPc2), *untagged = findEntry(found, kPc3);
      NETNS_CHECK(a && a->master.port == port2 && memcmp(a->master.macAddress, kMacA, 6) == 0 &&
                      strcmp(a->cdp(), "\\\\PC2\\CDP") == 0,
                  "PC2 as a master with the MAC of its segment entry");
      NETNS_CHECK(untagged && untagged->master.port == port3 && memcmp(untagged->master.macAddress, kZeroMac, 6) == 0,
                  "PC3, whose list has no revision tag, with a zero MAC");
    }
    dropWindow(w);
  }

  // Node lists: PC2's and PC3's twice; only active nodes.
  {
    HWND w = window();
    CPcGathererMgr mgr(w, &ep);
    tagZDWANSEGLIST recs[] = {testSegment(kPc2, 1, port2, kMacA), testSegment(kPc3, 1, port3),
                              testSegment(kPc3, 1, port3)};
    CObjList list;
    for (auto &r : recs) list.AddTail(&r);
    NETNS_CHECK(mgr.process(&list, 1) == 0, "type 1 started");
    NETNS_CHECK(mgr.type() == 1, "type");
    pumpUntil([&] { return finished(w); }, 60);
    std::vector<CZdMasterCDPs *> lists = listsOf(w, 3, "type 1");
    int of2 = 0, of3 = 0;
    for (auto *l : lists) {
      if (findEntry(l, kPc2)) {
        ++of2;
        checkNodes(l, nodes2, "PC2's nodes");
      } else {
        ++of3;
        checkNodes(l, nodes3, "PC3's nodes");
      }
    }
    NETNS_CHECK(of2 == 1 && of3 == 2, "%d lists of PC2, %d of PC3", of2, of3);
    dropWindow(w);
  }

  // A manager and its window gone while its scan runs; a second manager
  // made meanwhile gets its own results.
  {
    HWND gone = window(), other = window();
    CPcGathererMgr *first = new CPcGathererMgr(gone, &ep);
    tagZDWANSEGLIST scan[] = {testSegment(kUnserved, 1), testSegment(kSegment, 1)};
    CObjList scans;
    for (auto &r : scan) scans.AddTail(&r);
    NETNS_CHECK(first->process(&scans, 0) == 0, "scan started");
    CPcGathererMgr second(other, &ep);
    tagZDWANSEGLIST ask = testSegment(kPc2, 1, port2, kMacA);
    CObjList asks;
    asks.AddTail(&ask);
    delete first;
    DestroyWindow(gone);
    NETNS_CHECK(second.process(&asks, 1) == 0, "node list started");
    NETNS_CHECK(CPcGatherer::m_nRefCnt >= 3, "%d gatherers alive", int(CPcGatherer::m_nRefCnt));
    pumpUntil([&] { return finished(other) && CPcGatherer::m_nRefCnt == 1; }, 60);
    NETNS_CHECK(CPcGatherer::m_nRefCnt == 1, "%d gatherers alive after the scans", int(CPcGatherer::m_nRefCnt));
    NETNS_CHECK(g_posted[gone].empty(), "%zu messages to the closed window", g_posted[gone].size());
    std::vector<CZdMasterCDPs *> lists = listsOf(other, 1, "second manager");
    if (lists.size() == 1) checkNodes(lists[0], nodes2, "second manager's nodes");
    dropWindow(other);
  }
  NETNS_CHECK(CPcGatherer::m_nRefCnt == 0, "%d gatherers alive at the end", int(CPcGatherer::m_nRefCnt));
  ep.shutdown();
  if (__lsan_do_recoverable_leak_check) NETNS_CHECK(__lsan_do_recoverable_leak_check() == 0, "leaks");
  fflush(stdout);
  return fails ? 1 : 0;
}

std::string g_exe;

TEST(GathererNet, ScansMastersAndReadsNodeListsIntoTheWindow) {
  auto setup = [](const char *role) {
    return [role] {
      setenv("K_NODE_ROLE", role, 1);
      setenv("K_CLOCK_SCALE", "5", 1);
    };
  };
  pid_t a = netns::startOnPc(2, g_exe, setup("tagged"));
  pid_t b = netns::startOnPc(3, g_exe, setup("untagged"));
  for (int pc : {2, 3})
    for (int i = 0; i < 300 && !exists(netns::pcDir(pc) + "/ready"); ++i) usleep(100000);
  ASSERT_TRUE(exists(netns::pcDir(2) + "/ready") && exists(netns::pcDir(3) + "/ready"));
  EXPECT_EQ(netns::waitChild(netns::startOnPc(1, g_exe, setup("console")), 240), 0);
  for (int pc : {2, 3}) std::ofstream(netns::pcDir(pc) + "/stop") << "\n";
  EXPECT_EQ(netns::waitChild(a, 60), 0);
  EXPECT_EQ(netns::waitChild(b, 60), 0);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_NODE_ROLE");
  if (!role.empty()) {
    fflush(stdout);
    _exit(role == "console" ? runConsole() : runMaster(role == "tagged"));
  }
  netns::reexecInside(3);
  return 0;
}();

}  // namespace
