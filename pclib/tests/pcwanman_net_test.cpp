// A WAN manager with its thread on a PC of the harness: its ping round
// finds the master of its segment by discovery, asks it for its segment
// list and merges it into "segment.dat".
#include <windows.h>
#include <winsock.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pcwanman.h"

#include "../../testsupport/netns_child.h"
#include "../../testsupport/zdreply.h"

namespace {

using netns::env;
using netns::exists;
using netns::fails;

const BYTE kTheirMac[6] = {0x02, 0x99, 0x99, 0x99, 0x99, 0x01};
const ULONG kTheirSegment = 0x0A0909FFUL, kTheirOther = 0x0A0808FFUL;

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
};


// A master of another segment (as far as its list says) on PC2: answers
// discovery with its Client Data Path and data type 102 with its list.
class FakeMaster : public CZdMsgIO {
 public:
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    tagZDNODEID asker = h->sender;
    if (h->msgType == ZD_MSG_DISCOVERY) {
      std::vector<BYTE> cdp(264, 0);
      strcpy(reinterpret_cast<char *>(cdp.data()), "\\\\PC2\\CDP");
      CTestReply r(comms, nullptr, &asker, 264, ZD_DT_CDP, cdp);
      r.setMsgID(h->msgId);
      r.run();
      return ZD_ERR_PROCESSED;
    }
    if (h->msgType == ZD_MSG_REQUEST && h->dataType == ZD_DT_WANSEGLIST) {
      tagZDWANSEGLIST list[3];
      memset(list, 0, sizeof list);
      for (auto &r : list) {
        r.size = sizeof r;
        r.version = ZD_RECORD_VERSION;
      }
      list[0].ipAddress = PC_WAN_TAG;
      list[0].revisionNumber = 1;
      list[1].ipAddress = kTheirSegment;
      list[1].revisionNumber = 4;
      list[1].isActive = 1;
      memcpy(list[1].macAddress, kTheirMac, 6);
      list[2].ipAddress = kTheirOther;
      std::vector<BYTE> bytes(reinterpret_cast<BYTE *>(list), reinterpret_cast<BYTE *>(list) + sizeof list);
      CTestReply r(comms, conn, &asker, sizeof(tagZDWANSEGLIST), ZD_DT_WANSEGLIST, bytes);
      r.setMsgID(h->msgId);
      r.run();
      std::ofstream("asked") << "\n";
      return ZD_ERR_PROCESSED;
    }
    return 0;
  }
};

int runMaster() {
  Sink sink;
  CZdComms ep(&sink);
  FakeMaster fake;
  ep.add(&fake);
  if (ep.init(ZD_ROLE_MASTER) != 0) return 11;
  std::ofstream("ready") << "\n";
  for (int i = 0; i < 600 && !exists("stop"); ++i) ep.poll(100000);
  ep.shutdown();
  ep.remove(&fake);
  return 0;
}

std::vector<ULONG> fileAddresses(const std::string &path) {
  std::vector<ULONG> out;
  CPcFileIOStream f;
  if (!f.open(path.c_str(), CPcFileIOBase::accessRead)) return out;
  CPcWanData d;
  while (d.read(f) == 0) out.push_back(d.ipAddress());
  f.close();
  return out;
}

int runManager() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  std::string cdp = netns::pcDir(1) + "/cdp";
  mkdir(cdp.c_str(), 0755);
  std::vector<ULONG> got;
  {
    CPcWanMan wan(cdp.c_str(), nullptr, &ep);
    NETNS_CHECK(wan.init(cdp.c_str(), 1) == 0, "init");
    for (int i = 0; i < 600; ++i) {
      got = fileAddresses(cdp + "/segment.dat");
      if (got.size() >= 4) break;
      usleep(100000);
    }
  }  // stops the thread
  ULONG own = pcSegmentAddress(ep.nodeInfo().ipAddress(), ep.nodeInfo().subnetMask());
  NETNS_CHECK(got == (std::vector<ULONG>{PC_WAN_TAG, own, kTheirSegment, kTheirOther}), "%zu segments in segment.dat",
              got.size());
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

std::string g_exe;

TEST(WanManNet, APingRoundMergesTheListOfTheMasterItFinds) {
  std::string d2 = netns::pcDir(2);
  auto setup = [](const char *role) {
    return [role] {
      setenv("K_NODE_ROLE", role, 1);
      setenv("K_CLOCK_SCALE", "5", 1);
    };
  };
  pid_t master = netns::startOnPc(2, g_exe, setup("master"));
  for (int i = 0; i < 300 && !exists(d2 + "/ready"); ++i) usleep(100000);
  ASSERT_TRUE(exists(d2 + "/ready"));
  EXPECT_EQ(netns::waitChild(netns::startOnPc(1, g_exe, setup("manager")), 120), 0);
  EXPECT_TRUE(exists(d2 + "/asked"));
  std::ofstream(d2 + "/stop") << "\n";
  EXPECT_EQ(netns::waitChild(master, 60), 0);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_NODE_ROLE");
  if (!role.empty()) {
    fflush(stdout);
    _exit(role == "master" ? runMaster() : runManager());
  }
  netns::reexecInside(2);
  return 0;
}();

}  // namespace
