// PC nodes on PCs of their own (scripts/netns), each a k_testnode sharing
// one Client Data Path: the election of the segment's master, the master
// check after a master dies, the replies and commands a console gets from
// them, and the refusal of commands from a sender outside the segment.
#include <windows.h>
#include <winsock.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pcfileio.h"
#include "pcnode.h"
#include "pcreplies.h"
#include "zdmsg.h"
#include "zdmsgnode.h"
#include "zdnode.h"

#include "../../testsupport/netns_child.h"

namespace {

using netns::env;
using netns::exists;
using netns::fails;

const int kPcs = 5;      // 1..3 nodes, 4 console and spare node, 5 outside the segment
const int kOutside = 5;  // PC whose only address is 10.78.0.15
const int kTakeOver = 20;  // seconds: one check period of 12 s and slack

ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
std::string macText(int pc) {
  char t[13];
  snprintf(t, sizeof t, "0277000000%02X", pc);
  return t;
}
std::string nodeFile(int pc) { return cdp() + "/0277/000000" + macText(pc).substr(10); }
// The network form of the Client Data Path as PC pc reports it.
std::string networkCdp(int pc) {
  std::string out = "\\\\PC" + std::to_string(pc) + "\\C";
  for (char c : cdp()) out += c == '/' ? '\\' : char(toupper((unsigned char)c));
  return out;
}

std::string readAll(const std::string &path) { return netns::fileText(path); }

// Every line of a file.
std::vector<std::string> lines(const std::string &path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The node file record of a PC (as the node wrote it); false when unreadable.
bool nodeRecord(int pc, CPcFileNetData &data) {
  CPcFileIOStream f;
  if (!f.open(nodeFile(pc).c_str(), CPcFileIOBase::accessRead)) return false;
  return pcReadNodeRecord(f, data) == 0;
}

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

// ---------------------------------------------------------- golden records

void put16(std::string &b, size_t at, unsigned v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
void put32(std::string &b, size_t at, unsigned long v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
void putText(std::string &b, size_t at, const std::string &t) { b.replace(at, t.size(), t); }

// tagZDNODELIST of a node as its file and identity give it.
std::string nodeListBytes(int pc, USHORT port, bool master, const std::string &cdpText, long osVer) {
  std::string b(1056, '\0');
  put32(b, 0, 1056);
  put32(b, 4, 0x00010000UL);
  putText(b, 264, "root");
  putText(b, 520, "PC" + std::to_string(pc));
  putText(b, 776, cdpText);
  const BYTE mac[6] = {0x02, 0x77, 0, 0, 0, BYTE(pc)};
  b.replace(1032, 6, reinterpret_cast<const char *>(mac), 6);
  put16(b, 1038, port);
  put32(b, 1040, pcAddress(pc));
  put16(b, 1044, master ? 1 : 0);
  put16(b, 1046, 1);
  put32(b, 1048, (unsigned long)osVer);
  return b;
}

std::string bytesOf(const void *p, size_t n) { return std::string(static_cast<const char *>(p), n); }

// Identity of node pc as the console addresses it.
tagZDNODEID nodeId(int pc, USHORT port) {
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  id.ipAddress = pcAddress(pc);
  id.port = port;
  return id;
}

// All records of a reply received later (slow requests), in order.
template <class Request>
std::vector<std::string> laterAnswer(CZdComms &ep, Request &req, short &ack) {
  req.setMsgID(zdNextMsgID());
  CZdMsgAnswerIO *waiter = new CZdMsgAnswerIO(CZdMsgAnswerMatch(req));
  ep.add(waiter);
  ack = req.run();
  CZdCommsMsgs got;
  short rc = ack == 0 ? waiter->receive(&got, 60000) : ack;
  ep.remove(waiter);
  delete waiter;
  std::vector<std::string> out;
  if (rc != 0) return out;
  for (int i = 0; i < got.count(); ++i) {
    PZDMSGHDR h = got[i]->msgHdr();
    for (int r = 0; r < h->recordCount; ++r)
      out.push_back(bytesOf(reinterpret_cast<char *>(h + 1) + size_t(r) * h->recordSize, h->recordSize));
  }
  return out;
}

// ---------------------------------------------------------------- console

struct Ports {
  int master = 0, slave = 0;
  USHORT masterPort = 0, slavePort = 0;
  std::vector<USHORT> port;  // by PC
};

Ports portsFromEnv() {
  Ports p;
  p.master = atoi(env("K_MASTER_PC").c_str());
  p.slave = atoi(env("K_SLAVE_PC").c_str());
  p.port.assign(kPcs + 1, 0);
  std::stringstream ss(env("K_NODE_PORTS"));
  for (int i = 1; i <= 3; ++i) ss >> p.port[i];
  p.masterPort = p.port[p.master];
  p.slavePort = p.port[p.slave];
  return p;
}

// Exactly the golden records of the three nodes, in any order.
void expectNodes(const std::vector<std::string> &got, const Ports &p, const std::string &cdpText, long osVer,
                 const char *what) {
  NETNS_CHECK(got.size() == 3, "%s: %zu records", what, got.size());
  for (int pc = 1; pc <= 3; ++pc) {
    std::string want = nodeListBytes(pc, p.port[pc], pc == p.master, cdpText, osVer);
    bool found = false;
    for (auto &g : got) found = found || g == want;
    NETNS_CHECK(found, "%s lacks PC%d's golden record", what, pc);
  }
}

int runConsole() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  Ports p = portsFromEnv();
  tagZDNODEID master = nodeId(p.master, p.masterPort), slave = nodeId(p.slave, p.slavePort);

  // Node list: one record per node file, each with the answerer's path.
  {
    CZdMsgGetNodeList req(&ep, &slave);
    NETNS_CHECK(req.run() == 0, "node list");
    std::vector<std::string> got;
    char rec[1056];
    while (req.next(rec, 1) == 0) got.push_back(bytesOf(rec, sizeof rec));
    expectNodes(got, p, networkCdp(p.slave), 1, "node list");
  }
  // Node verification: acknowledged, answered later without cdp and osVer.
  {
    CZdMsgGetNodeVerify req(&ep, &slave);
    short ack = -1;
    std::vector<std::string> got = laterAnswer(ep, req, ack);
    NETNS_CHECK(ack == 0, "node verify ack %d", ack);
    expectNodes(got, p, "", 0, "node verify");
  }
  // Masters: the master itself comes first.
  {
    CZdMsgGetPcMasters req(&ep, &master);
    short ack = -1;
    std::vector<std::string> got = laterAnswer(ep, req, ack);
    NETNS_CHECK(ack == 0, "masters ack %d", ack);
    NETNS_CHECK(!got.empty(), "no master records");
    if (!got.empty()) {
      std::string want = nodeListBytes(p.master, p.masterPort, true, networkCdp(p.master), 0);
      NETNS_CHECK(got[0] == want, "first master record is not PC%d's golden record", p.master);
    }
  }
  // The Client Data Path.
  {
    CZdMsgGetCDP req(&ep, &slave);
    NETNS_CHECK(req.run() == 0, "cdp");
    tagZDCDPPATH r;
    NETNS_CHECK(req.next(&r, 1) == 0, "cdp record");
    std::string want(264, '\0');
    put32(want, 0, 264);
    put32(want, 4, 0x00010000UL);
    putText(want, 8, networkCdp(p.slave));
    NETNS_CHECK(bytesOf(&r, sizeof r) == want, "cdp record %s", r.path);
  }
  // WAN segment list: a slave answers header-only; the master lists its segment.
  {
    CZdMsgGetWanSegList req(&ep, &slave);
    NETNS_CHECK(req.run() == 0, "slave wan list");
    tagZDWANSEGLIST r;
    NETNS_CHECK(req.msgs()->count() == 1 && (*req.msgs())[0]->msgHdr()->recordCount == 0, "slave list not header-only");
    NETNS_CHECK(req.next(&r, 1) == ZD_ERR_NO_DATA, "slave list has records");
    CZdMsgGetWanSegList mreq(&ep, &master);
    NETNS_CHECK(mreq.run() == 0, "master wan list");
    NETNS_CHECK(mreq.next(&r, 1) == 0, "master list empty");
  }
  // A WAN master lookup of an unknown segment.
  {
    tagZDWANGETMASTER q;
    memset(&q, 0, sizeof q);
    q.ipAddress = (10UL << 24) | (99UL << 16) | 0xFFUL;
    CZdMsgGetWanMaster req(&ep, &master, &q);
    short rc = req.run();
    NETNS_CHECK(rc != 0, "unknown segment found");
    tagZDWANGETMASTER r;
    NETNS_CHECK(req.next(&r, 1) == 0, "lookup record");
    q.size = 484;
    q.version = 0x00010000UL;
    NETNS_CHECK(memcmp(&q, &r, sizeof q) == 0, "lookup record changed");
  }

  // Run program: the child runs in the folder with one argument.
  std::string work = env("K_WORK");
  {
    CZdMsgExecProg req(&ep, &slave, work.c_str(), (work + "/record.sh").c_str(), "one arg \"quoted\"");
    short rc = req.run();
    NETNS_CHECK(rc == 0, "execprog %d", rc);
    CZdMsgExecProg bad(&ep, &slave, "", (work + "/missing.sh").c_str(), "");
    rc = bad.run();
    NETNS_CHECK(rc == ZD_ERR_UNKNOWN, "missing program %d", rc);
  }
  // System shutdown without the setting is refused.
  {
    CZdMsgShutdownSys req(&ep, &slave);
    short rc = req.run();
    NETNS_CHECK(rc == ZD_ERR_UNKNOWN, "shutdown without the setting %d", rc);
    CZdMsgShutdownSys withSetting(&ep, &master);
    rc = withSetting.run();
    NETNS_CHECK(rc == 0, "shutdown with the setting %d", rc);
  }
  // End process: a child of the node, then pids it may not end.
  {
    CZdMsgExecProg req(&ep, &slave, work.c_str(), (work + "/sleeper.sh").c_str(), "");
    NETNS_CHECK(req.run() == 0, "sleeper");
    std::string pidFile = work + "/sleeper.pid", otherFile = work + "/other.pid";
    for (int i = 0; i < 100 && (!exists(pidFile) || !exists(otherFile)); ++i) Sleep(100);
    ULONG pid = strtoul(readAll(pidFile).c_str(), nullptr, 10), other = strtoul(readAll(otherFile).c_str(), nullptr, 10);
    CZdMsgKillProcess kill1(&ep, &slave, pid);
    short rc = kill1.run();
    NETNS_CHECK(rc == 0 && pid != 0, "kill child %lu: %d", (unsigned long)pid, rc);
    NETNS_CHECK(kill1.msgs()->count() == 1 && (*kill1.msgs())[0]->msgHdr()->param1 == pid, "kill ack param");
    CZdMsgKillProcess kill2(&ep, &slave, 999999);
    NETNS_CHECK(kill2.run() == ZD_ERR_UNKNOWN, "kill missing pid");
    CZdMsgKillProcess kill3(&ep, &slave, other);
    rc = kill3.run();
    NETNS_CHECK(rc == ZD_ERR_UNKNOWN && other != 0, "kill other user's %lu: %d", (unsigned long)other, rc);
  }
  // Database test through a service name (when the fixture runs).
  if (!env("K_PG_USER").empty()) {
    CZdMsgConnectDB ok(&ep, &slave, env("K_PG_USER").c_str(), env("K_PG_PASSWORD").c_str(), "", "ksvc");
    short rc = ok.run();
    NETNS_CHECK(rc == 0, "connect test %d", rc);
    CZdMsgConnectDB bad(&ep, &slave, env("K_PG_USER").c_str(), "wrong-password", "", "ksvc");
    rc = bad.run();
    PZDMSGHDR h = bad.msgs()->count() ? (*bad.msgs())[0]->msgHdr() : nullptr;
    NETNS_CHECK(rc == ZD_RC_ORACLE && h && h->param1 != 0 && h->param2 != 0, "wrong password %d (%ld, %ld)", rc,
                h ? (long)h->param1 : 0L, h ? (long)h->param2 : 0L);
  }
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

// From outside the segment, every machine command is refused with 6.
int runOutside() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  Ports p = portsFromEnv();
  tagZDNODEID slave = nodeId(p.slave, p.slavePort);
  std::string work = env("K_WORK");
  CZdMsgExecProg exec(&ep, &slave, work.c_str(), (work + "/record.sh").c_str(), "outside");
  NETNS_CHECK(exec.run() == ZD_RC_DENIED, "execprog");
  CZdMsgShutdownSys down(&ep, &slave);
  NETNS_CHECK(down.run() == ZD_RC_DENIED, "shutdown");
  CZdMsgConnectDB db(&ep, &slave, "u", "p", "", "x");
  NETNS_CHECK(db.run() == ZD_RC_DENIED, "connect test");
  CZdMsgKillProcess kill(&ep, &slave, 1);
  NETNS_CHECK(kill.run() == ZD_RC_DENIED, "kill");
  // Reading the node list is open to every segment.
  CZdMsgGetNodeList list(&ep, &slave);
  NETNS_CHECK(list.run() == 0, "node list from outside");
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

// Writes the machine's shutdown command setting (run with the PC's folder).
int runSetShutdown() {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 11;
  std::string cmd = env("K_SHUTDOWN_CMD");
  LONG rc = RegSetValueExA(key, "Shutdown Command", 0, REG_SZ, reinterpret_cast<const BYTE *>(cmd.c_str()),
                           DWORD(cmd.size() + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? 0 : 12;
}

// ------------------------------------------------------- orchestrating side

std::string g_exe;

std::string binDir() {
  std::string e = g_exe;
  return e.substr(0, e.rfind('/'));
}

class PcNodes : public ::testing::Test {
 protected:
  static std::string work() { return env("K_NETNS_DIR") + "/work"; }
  static std::string unc() {
    std::string t;
    for (int i = 1; i <= kPcs; ++i) t += "\\\\PC" + std::to_string(i) + "\\C=/;";
    return t;
  }
  static void nodeEnv() {
    setenv("K_CLOCK_SCALE", "10", 1);
    setenv("K_UNC", unc().c_str(), 1);
    setenv("PGSERVICEFILE", (env("K_NETNS_DIR") + "/pg_service.conf").c_str(), 1);
  }
  // Starts a node on pc with the Client Data Path path and pc's MAC (or macPc's).
  pid_t startNode(int pc, const std::string &path, int macPc = 0) {
    std::string d = netns::pcDir(pc);
    for (const char *f : {"/init.rc", "/state", "/stop", "/node.log"}) unlink((d + f).c_str());
    std::string mac = macText(macPc ? macPc : pc);
    std::string exe = binDir() + "/k_testnode";
    return netns::startProgram({"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), std::to_string(pc), "--", exe,
                                path, mac},
                               nodeEnv);
  }
  // The init status a node wrote, or 999 when it wrote none in time.
  int initStatus(int pc, int seconds = 90) {
    std::string f = netns::pcDir(pc) + "/init.rc";
    for (int i = 0; i < seconds * 10 && !exists(f); ++i) usleep(100000);
    std::string t = readAll(f);
    return t.empty() ? 999 : atoi(t.c_str());
  }
  // Role and port from a node's state file ("" when none yet).
  std::string role(int pc, USHORT *port = nullptr) {
    std::stringstream ss(readAll(netns::pcDir(pc) + "/state"));
    std::string r;
    unsigned p = 0;
    ss >> r >> p;
    if (port) *port = USHORT(p);
    return r;
  }
  // The PCs whose node file marks them as master.
  std::vector<int> masterMarks() {
    std::vector<int> out;
    for (int pc = 1; pc <= 4; ++pc) {
      CPcFileNetData d;
      if (nodeRecord(pc, d) && d.isMaster()) out.push_back(pc);
    }
    return out;
  }
  // Waits until exactly one of pcs is master by its state; 0 when none.
  int waitMaster(const std::vector<int> &pcs, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      int found = 0, n = 0;
      for (int pc : pcs)
        if (role(pc) == "master") found = pc, ++n;
      if (n == 1) return found;
      usleep(100000);
    }
    return 0;
  }
  // Waits until every one of pcs has written its role and listen port.
  bool waitStates(const std::vector<int> &pcs, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      bool all = true;
      for (int pc : pcs) {
        USHORT port = 0;
        all = all && !role(pc, &port).empty() && port != 0;
      }
      if (all) return true;
      usleep(100000);
    }
    return false;
  }
  int runRole(int pc, const std::string &r, const std::string &extra = "") {
    pid_t pid = netns::startOnPc(pc, g_exe, [&] {
      setenv("K_PCNODE_ROLE", r.c_str(), 1);
      setenv("K_NODE_PORTS", extra.c_str(), 1);
      setenv("K_WORK", work().c_str(), 1);
    });
    return netns::waitChild(pid, 240);
  }
  static void writeScript(const std::string &path, const std::string &body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
  }
  void stopNode(int pc, pid_t pid) {
    std::ofstream(netns::pcDir(pc) + "/stop") << "\n";
    netns::waitChild(pid, 30);
  }
};

TEST_F(PcNodes, ElectionRepliesCommandsAndFailover) {
  mkdir(cdp().c_str(), 0777);
  mkdir(work().c_str(), 0777);
  if (!env("K_PG_SOCKET_DIR").empty()) {
    std::string port = env("K_PG_CONNECT");
    port = port.substr(port.find(':') + 1, port.find('/') - port.find(':') - 1);
    std::ofstream(env("K_NETNS_DIR") + "/pg_service.conf")
        << "[ksvc]\nhost=" << env("K_PG_SOCKET_DIR") << "\nport=" << port << "\ndbname=kwatch\n";
  }
  writeScript(work() + "/record.sh", "pwd > \"$K_MACHINE_DIR/exec.cwd\"\nprintf '%s\\n' \"$#\" \"$@\" > \"$K_MACHINE_DIR/exec.args\"\n");
  // The pid files are written aside and renamed: the console reads them as
  // soon as they appear.
  writeScript(work() + "/sleeper.sh",
              "setpriv --reuid=65534 --regid=65534 --clear-groups sleep 60 &\necho $! > \"" + work() +
                  "/other.tmp\"\nmv \"" + work() + "/other.tmp\" \"" + work() + "/other.pid\"\necho $$ > \"" +
                  work() + "/sleeper.tmp\"\nmv \"" + work() + "/sleeper.tmp\" \"" + work() +
                  "/sleeper.pid\"\nexec sleep 60\n");
  writeScript(work() + "/shutdown.sh", "printf '%s\\n' \"$@\" > \"$K_MACHINE_DIR/shutdown.args\"\n");

  // Three nodes at once: exactly one master.
  pid_t pids[5] = {0};
  for (int pc = 1; pc <= 3; ++pc) pids[pc] = startNode(pc, cdp());
  for (int pc = 1; pc <= 3; ++pc) ASSERT_EQ(initStatus(pc), 0) << "PC" << pc << ": " << readAll(netns::pcDir(pc) + "/node.log");
  std::vector<int> marks = masterMarks();
  ASSERT_EQ(marks.size(), 1u);
  int master = marks[0];
  ASSERT_EQ(waitMaster({1, 2, 3}, 10), master);
  int slave = master == 1 ? 2 : 1;
  int third = 6 - master - slave;
  // A node writes its state after its first poll: the slaves' may come
  // after the master's.
  ASSERT_TRUE(waitStates({1, 2, 3}, 30)) << "a node wrote no state with its port";
  std::string ports;
  for (int pc = 1; pc <= 3; ++pc) {
    USHORT port = 0;
    EXPECT_EQ(role(pc, &port), pc == master ? "master" : "slave") << "PC" << pc;
    ports += std::to_string(port) + " ";
  }

  // The shutdown command is set on the master's PC only.
  {
    pid_t pid = netns::startProgram({g_exe}, [&] {
      setenv("K_PCNODE_ROLE", "setshutdown", 1);
      setenv("K_MACHINE_DIR", netns::pcDir(master).c_str(), 1);
      setenv("K_SHUTDOWN_CMD", (work() + "/shutdown.sh").c_str(), 1);
    });
    ASSERT_EQ(netns::waitChild(pid, 30), 0);
  }
  setenv("K_MASTER_PC", std::to_string(master).c_str(), 1);
  setenv("K_SLAVE_PC", std::to_string(slave).c_str(), 1);
  EXPECT_EQ(runRole(4, "console", ports), 0);

  // What the commands left behind.
  std::vector<std::string> args = lines(netns::pcDir(slave) + "/exec.args");
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[1], "one arg \"quoted\"");
  EXPECT_EQ(lines(netns::pcDir(slave) + "/exec.cwd"), std::vector<std::string>{work()});
  std::vector<std::string> down = lines(netns::pcDir(master) + "/shutdown.args");
  for (int i = 0; i < 50 && down.empty(); ++i) usleep(100000), down = lines(netns::pcDir(master) + "/shutdown.args");
  EXPECT_EQ(down, (std::vector<std::string>{"Shutting down system per root, PC4 ()", "30", "restart"}));
  // The node's own folder stayed.
  std::vector<std::string> state = lines(netns::pcDir(slave) + "/state");
  ASSERT_EQ(state.size(), 2u);
  EXPECT_NE(state[1].find("pc" + std::to_string(slave)), std::string::npos) << state[1];

  // From another IP segment the commands are refused and nothing runs.
  unlink((netns::pcDir(slave) + "/exec.args").c_str());
  {
    std::string ns = env("K_NETNS_ID") + "-pc" + std::to_string(kOutside);
    std::string cmd = "ip -n " + ns + " addr flush dev eth0 && ip -n " + ns + " addr add 10.78.0.15/24 dev eth0 && ip -n " +
                      ns + " route replace default dev eth0";
    ASSERT_EQ(system(cmd.c_str()), 0);
    EXPECT_EQ(runRole(kOutside, "outside", ports), 0);
    EXPECT_FALSE(exists(netns::pcDir(slave) + "/exec.args"));
  }

  // A second node on a live node's file.
  pid_t dup = startNode(4, cdp(), slave);
  EXPECT_EQ(initStatus(4), ZD_ERR_ALREADY_RUNNING);
  netns::waitChild(dup, 30);
  // A node whose own path is unusable takes the master's.
  pid_t moved = startNode(4, "/nonexistent/cdp");
  EXPECT_EQ(initStatus(4), ZD_ERR_CDP_RESET) << readAll(netns::pcDir(4) + "/node.log");
  EXPECT_NE(readAll(netns::pcDir(4) + "/node.log").find("Retrying CDP with " + networkCdp(master)), std::string::npos);
  netns::waitChild(moved, 30);

  // The master dies: a slave takes over within a check period (12 s at this
  // clock; the rest is slack for the restart and a loaded machine), and
  // again when that one dies.
  kill(pids[master], SIGKILL);
  netns::waitChild(pids[master], 10);
  int next = waitMaster({slave, third}, kTakeOver);
  ASSERT_NE(next, 0) << "no slave became master";
  marks = masterMarks();
  EXPECT_EQ(marks, std::vector<int>{next});
  CPcFileNetData d;
  ASSERT_TRUE(nodeRecord(next, d));
  USHORT port = 0;
  role(next, &port);
  EXPECT_EQ(d.port(), port);
  int last = next == slave ? third : slave;
  kill(pids[next], SIGKILL);
  netns::waitChild(pids[next], 10);
  EXPECT_EQ(waitMaster({last}, kTakeOver), last);

  // The first master, restarted, is a slave.
  pids[master] = startNode(master, cdp());
  EXPECT_EQ(initStatus(master), 0);
  for (int i = 0; i < 50 && role(master).empty(); ++i) usleep(100000);
  EXPECT_EQ(role(master), "slave");
  EXPECT_EQ(masterMarks(), std::vector<int>{last});

  stopNode(master, pids[master]);
  stopNode(last, pids[last]);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_PCNODE_ROLE");
  if (!role.empty()) {
    int rc = role == "console" ? runConsole() : role == "outside" ? runOutside() : runSetShutdown();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(kPcs);
  return 0;
}();

}  // namespace
