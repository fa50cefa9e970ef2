// The console node on a PC of its own (network namespaces made by
// scripts/netns) finds the live master of the segment through the node file
// that an agent on another PC writes into the shared Client Data Path.
#include <windows.h>
#include <winsock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pcfileio.h"
#include "pcnode.h"
#include "zdnode.h"

#include "../../testsupport/netns_child.h"

namespace {

ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

using netns::env;
using netns::exists;

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }

// ---------------------------------------------------------------- PC side

int runAgent() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  BYTE mac[6] = {0x02, 0x77, 0x00, 0x00, 0x00, 0x01};
  ep.getMacAddress(mac, 6);
  CPcFileIOStream io;
  CPcFileNet *agent = new CPcFileNet(cdp().c_str(), mac, 6, &io, 1);
  agent->data().setUserName(ep.nodeInfo().userName());
  agent->data().setHostName(ep.nodeInfo().hostName());
  agent->data().setIpAddress(ep.nodeInfo().ipAddress());
  agent->data().setPort(ep.nodeInfo().port());
  if (agent->init(1) != 0 || !agent->data().isMaster()) return 12;
  std::ofstream("port.tmp") << ep.nodeInfo().port() << "\n";
  rename("port.tmp", "port");
  for (int i = 0; i < 1200 && !exists("stop"); ++i) Sleep(100);
  delete agent;  // the last write: no longer active nor master
  ep.shutdown();
  return 0;
}

using netns::fails;

int runConsole(bool expectMaster) {
  Sink sink;
  CZdNodeConsole *node = new CZdNodeConsole(cdp().c_str());
  if (node->init(&sink, "") != 0) return 11;
  NETNS_CHECK(node->comms() && !node->comms()->isInit(), "endpoint started before the first PC action");
  NETNS_CHECK(node->initComms() == 0, "initComms");
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  short rc = node->discover(&id);
  if (expectMaster) {
    NETNS_CHECK(rc == 0, "discover %d", rc);
    NETNS_CHECK(id.ipAddress == pcAddress(1), "master address %s", CZdNodeInfo::ipAddress(id.ipAddress));
    NETNS_CHECK(id.port == USHORT(atoi(env("K_AGENT_PORT").c_str())), "port %hu", id.port);
    NETNS_CHECK(strcmp(id.hostName, "PC1") == 0, "host %s", id.hostName);
    // The identity reaches the running agent.
    short ping = node->comms()->ping(&id);
    NETNS_CHECK(ping == 0, "ping %d", ping);
  } else {
    NETNS_CHECK(rc == ZD_ERR_NO_MASTER, "discover without a master %d", rc);
    NETNS_CHECK(id.ipAddress == 0, "identity filled");
  }
  node->shutdown();
  delete node;
  fflush(stdout);
  return fails ? 1 : 0;
}

// A node whose endpoint runs as master puts itself first in the masters list.
int runMasters() {
  Sink sink;
  CZdNodeConsole node(cdp().c_str());
  if (node.init(&sink, "") != 0) return 11;
  if (node.comms()->init(ZD_ROLE_MASTER) != 0) return 12;
  CZdMasterCDPs list;
  NETNS_CHECK(node.getMasterCDPs(&list) == 0, "getMasterCDPs");
  NETNS_CHECK(list.GetCount() >= 1, "%d masters", list.GetCount());
  if (list.GetCount() >= 1) {
    CZdMasterCDP *self = list.GetHead();
    std::string want = "\\\\PC1\\C";
    for (char c : cdp()) want += c == '/' ? '\\' : char(toupper((unsigned char)c));
    NETNS_CHECK(self->master.ipAddress == pcAddress(1), "first %s", CZdNodeInfo::ipAddress(self->master.ipAddress));
    NETNS_CHECK(self->master.port == node.comms()->nodeInfo().port(), "port %hu", self->master.port);
    NETNS_CHECK(want == self->cdp(), "cdp %s, want %s", self->cdp(), want.c_str());
  }
  node.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

// ------------------------------------------------------- orchestrating side

std::string g_exe;

class ConsoleNode : public ::testing::Test {
 protected:
  std::string dir(int pc) { return netns::pcDir(pc); }
  pid_t start(int pc, const std::string &role, const std::string &port = "") {
    return netns::startOnPc(pc, g_exe, [&] {
      setenv("K_NODE_ROLE", role.c_str(), 1);
      setenv("K_CLOCK_SCALE", "10", 1);
      if (!port.empty()) setenv("K_AGENT_PORT", port.c_str(), 1);
    });
  }
  int wait(pid_t pid, int seconds = 60) { return netns::waitChild(pid, seconds); }
};

TEST_F(ConsoleNode, DiscoverFindsTheAgentsLiveMasterFile) {
  mkdir(cdp().c_str(), 0777);
  std::string d = dir(1);
  unlink((d + "/port").c_str());
  unlink((d + "/stop").c_str());
  pid_t agent = start(1, "agent");
  for (int i = 0; i < 300 && !exists(d + "/port"); ++i) usleep(100000);
  std::string port;
  std::ifstream(d + "/port") >> port;
  ASSERT_FALSE(port.empty()) << "agent did not start";

  EXPECT_EQ(wait(start(2, "console", port)), 0);

  std::ofstream(d + "/stop") << "\n";
  EXPECT_EQ(wait(agent), 0);
  // Stopped: its file no longer claims the master.
  EXPECT_EQ(wait(start(2, "console-none")), 0);
}

TEST_F(ConsoleNode, AMasterNodeListsItselfFirst) {
  mkdir(cdp().c_str(), 0777);
  EXPECT_EQ(wait(start(1, "masters")), 0);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_NODE_ROLE");
  if (!role.empty()) {
    int rc = role == "agent" ? runAgent() : role == "masters" ? runMasters() : runConsole(role == "console");
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(2);
  return 0;
}();

}  // namespace
