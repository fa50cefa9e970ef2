// A look at the agents of a segment for the harness (not a console):
//
//   k_agentprobe marks CDP      each node file's host, address, port and its
//                               master and active marks
//   k_agentprobe nodelist CDP   the node list that the segment's master (as
//                               its node file names it) answers
//
// Exit code 0, 1 when nothing was found or asked, 2 on a usage error.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pcfileio.h"
#include "pcnode.h"
#include "zdmsgnode.h"

namespace {

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int traceLevel() const override { return -1; }
};

struct Node {
  std::string file, host;
  ULONG ip;
  USHORT port;
  int master, active;
};

// Every node file of the Client Data Path ("<MAC 0-1>/<MAC 2-5>").
std::vector<Node> nodeFiles(const std::string &cdp) {
  std::vector<Node> out;
  std::error_code ec;
  for (auto &dir : std::filesystem::directory_iterator(cdp, ec)) {
    if (!dir.is_directory() || dir.path().filename().string().size() != 4) continue;
    for (auto &f : std::filesystem::directory_iterator(dir.path(), ec)) {
      if (!f.is_regular_file() || f.path().filename().string().size() != 8) continue;
      CPcFileIOStream io;
      CPcFileNetData data;
      if (!io.open(f.path().c_str(), CPcFileIOBase::accessRead) || pcReadNodeRecord(io, data) != 0) continue;
      out.push_back({dir.path().filename().string() + "/" + f.path().filename().string(), data.hostName(),
                     data.ipAddress(), data.port(), data.isMaster(), data.isActive()});
    }
  }
  return out;
}

int marks(const std::string &cdp) {
  std::vector<Node> nodes = nodeFiles(cdp);
  for (const Node &n : nodes)
    printf("%s  %-6s %-15s port %5hu  master %d  active %d\n", n.file.c_str(), n.host.c_str(),
           CZdNodeInfo::ipAddress(n.ip), n.port, n.master, n.active);
  return nodes.empty() ? 1 : 0;
}

int nodeList(const std::string &cdp) {
  for (const Node &n : nodeFiles(cdp)) {
    if (!n.master) continue;
    QuietSink sink;
    CZdComms ep(&sink);
    if (ep.init(ZD_ROLE_CONSOLE) != 0) return 1;
    tagZDNODEID master{};
    master.ipAddress = n.ip;
    master.port = n.port;
    CZdMsgGetNodeList req(&ep, &master);
    short rc = req.run();
    printf("Node list from %s (%s, %hu): %s (%hd)\n", n.host.c_str(), CZdNodeInfo::ipAddress(n.ip), n.port,
           CZdIO::rc(rc), rc);
    tagZDNODELIST rec;
    while (rc == 0 && req.next(&rec, 1) == 0) {
      char host[sizeof rec.hostName], user[sizeof rec.userName], path[sizeof rec.cdp];
      zdFieldText(host, sizeof host, rec.hostName, sizeof rec.hostName);
      zdFieldText(user, sizeof user, rec.userName, sizeof rec.userName);
      zdFieldText(path, sizeof path, rec.cdp, sizeof rec.cdp);
      printf("  %-6s %-8s %-15s port %5hu  master %hd  active %hd  cdp %s\n", host, user,
             CZdNodeInfo::ipAddress(rec.ipAddress), rec.port, rec.isMaster, rec.isActive, path);
    }
    ep.shutdown();
    return rc == 0 ? 0 : 1;
  }
  printf("No node file marks a master.\n");
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s marks|nodelist CDP\n", argv[0]);
    return 2;
  }
  std::string cmd = argv[1];
  if (cmd == "marks") return marks(argv[2]);
  if (cmd == "nodelist") return nodeList(argv[2]);
  fprintf(stderr, "usage: %s marks|nodelist CDP\n", argv[0]);
  return 2;
}
