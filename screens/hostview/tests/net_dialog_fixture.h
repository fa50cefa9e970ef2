// The PC dialogs' network tests (scripts/netns): a console node on the
// harness's Client Data Path with the product colours, PC1's identity, and
// a HOSTWARD agent on PC1 over its machine folder.
#pragma once
#include <afxwin.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kcolors.h"
#include "netns_agents.h"
#include "zdnode.h"

namespace hostviewtest {

inline std::string netCdp() { return netns::env("K_NETNS_DIR") + "/cdp"; }
inline ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

class NetSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

// The console node of a PC's process, with the product colours.
struct NetConsole {
  NetSink sink;
  CZdNodeConsole node{netCdp().c_str()};
  bool start() {
    static CKColors colors;
    {
      CClientDC dc(nullptr);
      colors.InitPalette("", &dc);
    }
    return node.init(&sink, "") == 0 && node.initComms() == 0;
  }
  int handlers() { return node.comms()->msgHandlers().GetCount(); }
};

// PC1 as the console names it; its agent's port comes in K_PORT1.
inline tagZDNODEID pcOneId() {
  tagZDNODEID id{};
  id.ipAddress = pcAddress(1);
  id.port = USHORT(atoi(netns::env("K_PORT1").c_str()));
  strcpy(id.hostName, "PC1");
  strcpy(id.userName, "root");
  return id;
}

// Starts HOSTWARD of binDir on PC1 over its machine folder: its port (0
// when it did not start); launchers[1] is to be stopped.
inline unsigned short startPcOneAgent(const std::string &binDir, pid_t *launchers) {
  pid_t agents[2] = {};
  unsigned short ports[2] = {};
  netns::startAgents(
      1,
      [](int pc) {
        return std::vector<std::pair<std::string, std::string>>{{"K_MACHINE_DIR", netns::pcDir(pc)},
                                                               {"K_CLOCK_SCALE", "10"}};
      },
      binDir, netCdp(), launchers, agents, ports);
  return ports[1];
}

}  // namespace hostviewtest
