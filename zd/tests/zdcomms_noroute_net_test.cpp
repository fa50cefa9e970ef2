// Endpoints on PCs without a default route, whose own host name the hosts
// file maps to 127.0.1.1, and with an interface that is down ahead of the
// live one: the identity still carries the live interface, and a command
// from the same segment is carried out.
#include <windows.h>
#include <winsock.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "zdcomms.h"

#include "../../testsupport/netns_child.h"

namespace {

using netns::env;
using netns::exists;
using netns::fails;

ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int shutdown(CZdBase *) override { return 1; }
};

std::string sysText(const std::string &path) {
  std::ifstream in(path);
  std::string v;
  in >> v;
  return v;
}

// Checks the endpoint's identity against this PC's own readings.
void checkIdentity(CZdComms &ep, int pc) {
  NETNS_CHECK(ep.nodeInfo().ipAddress() == pcAddress(pc), "own address %s",
              CZdNodeInfo::ipAddress(ep.nodeInfo().ipAddress()));
  NETNS_CHECK(ep.nodeInfo().subnetMask() == 0xFFFFFF00UL, "mask %s",
              CZdNodeInfo::subnetMask(ep.nodeInfo().subnetMask()));
  const BYTE *m = ep.nodeInfo().macAddress();
  char text[18];
  snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  NETNS_CHECK(sysText("/sys/class/net/eth0/address") == text, "mac %s, eth0 has %s", text,
              sysText("/sys/class/net/eth0/address").c_str());
  // The harness's set-up really is the one described above.
  int down = atoi(sysText("/sys/class/net/ifb0/ifindex").c_str());
  int live = atoi(sysText("/sys/class/net/eth0/ifindex").c_str());
  NETNS_CHECK(down > 0 && down < live, "ifb0 index %d, eth0 index %d", down, live);
  hostent *he = gethostbyname(ep.nodeInfo().hostName());
  NETNS_CHECK(he && he->h_addr_list[0], "own name resolves");
}

int runMaster() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_MASTER) != 0) return 11;
  checkIdentity(ep, 1);
  {
    std::ofstream ready("ready.tmp");
    ready << ep.nodeInfo().port() << "\n";
  }
  rename("ready.tmp", "ready");
  int quit = 0;
  for (int i = 0; i < 300 && !exists("stop"); ++i) {
    if (ep.quit()) {
      quit = 1;
      break;
    }
    ep.poll(100000);
  }
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : quit ? 3 : 0;
}

int runClient() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  checkIdentity(ep, 2);
  tagZDNODEID node;
  memset(&node, 0, sizeof node);
  node.ipAddress = pcAddress(1);
  node.port = USHORT(atoi(env("K_MASTER_PORT").c_str()));
  void *conn = nullptr;
  short rc = ep.beginConn(&conn, &node);
  NETNS_CHECK(rc == 0, "connect %d", rc);
  if (rc == 0) {
    ZDMSGHDR h;
    memset(&h, 0, sizeof h);
    h.totalSize = ZD_MSG_HDR_SIZE;
    h.msgType = ZD_MSG_COMMAND;
    h.dataType = 1;
    h.replyWanted = 1;
    h.recipient = node;
    rc = ep.sendMsg(conn, &h);
    CZdCommsMsgs in;
    if (rc == 0) rc = ep.receiveMsgs(conn, &in, 0);
    NETNS_CHECK(rc == 0 && in.count() == 1, "answer %d", rc);
    if (rc == 0 && in.count() == 1)
      NETNS_CHECK(in[0]->msgHdr()->msgType == ZD_MSG_ACK && in[0]->msgHdr()->result == 0, "type %d result %d",
                  in[0]->msgHdr()->msgType, in[0]->msgHdr()->result);
    ep.endConn(&conn);
  }
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

std::string g_exe;

TEST(NoRoute, IdentityIsTheLiveInterfaceAndTheSegmentsShutdownIsCarriedOut) {
  std::string d = netns::pcDir(1);
  pid_t master = netns::startOnPc(1, g_exe, [] { setenv("K_NODE_ROLE", "master", 1); });
  for (int i = 0; i < 300 && !exists(d + "/ready"); ++i) usleep(100000);
  std::string port;
  std::ifstream(d + "/ready") >> port;
  ASSERT_FALSE(port.empty());
  pid_t client = netns::startOnPc(2, g_exe, [&] {
    setenv("K_NODE_ROLE", "client", 1);
    setenv("K_MASTER_PORT", port.c_str(), 1);
  });
  EXPECT_EQ(netns::waitChild(client, 60), 0);
  EXPECT_EQ(netns::waitChild(master, 30), 3);  // ended by the shutdown
  std::ofstream(d + "/stop") << "\n";
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_NODE_ROLE");
  if (!role.empty()) {
    fflush(stdout);
    _exit(role == "master" ? runMaster() : runClient());
  }
  netns::reexecInside(2, 0, {"--no-route", "--down-iface"});
  return 0;
}();

}  // namespace
