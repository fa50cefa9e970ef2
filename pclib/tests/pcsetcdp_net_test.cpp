// Five agents (k_testnode) sharing one Client Data Path on PCs of their own
// (scripts/netns), a console on the sixth and a sender outside the segment
// on the seventh: the remote registry over the wire, and moving every
// agent to a new Client Data Path (refused by one agent, done, and left
// prepared by a coordinator that dies), and a change whose commit fails at
// one agent, and a coordinator alone.  Agents run on a clock four times
// faster.
#include <windows.h>
#include <share.h>
#include <winsock.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pcfileio.h"
#include "pcnode.h"
#include "pcsetcdp.h"
#include "zdmsg.h"
#include "zdmsgnode.h"
#include "zdnode.h"
#include "zdregistry.h"

#include "../../testsupport/netns_child.h"

namespace fs = std::filesystem;

namespace {

using netns::env;
using netns::exists;
using netns::fails;

const int kAgents = 5;
const int kConsole = 6;
const int kOutside = 7;
const int kPcs = 7;

ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }
std::string oldCdp() { return env("K_NETNS_DIR") + "/cdpa"; }
std::string newCdp() { return env("K_NETNS_DIR") + "/cdpb"; }
// The folders of the change whose commit fails at one agent.
std::string firstCdp() { return env("K_NETNS_DIR") + "/cdpc"; }
std::string secondCdp() { return env("K_NETNS_DIR") + "/cdpd"; }
std::string macText(int pc) {
  char t[13];
  snprintf(t, sizeof t, "0277000000%02X", pc);
  return t;
}
// The network form of a local path as PC pc gives it.
std::string networkOf(int pc, const std::string &path) {
  std::string out = "\\\\PC" + std::to_string(pc) + "\\C";
  for (char c : path) out += c == '/' ? '\\' : char(toupper((unsigned char)c));
  return out;
}
// A path as a node keeps it: capitals, backslashes.
std::string stored(const std::string &path) {
  std::string out;
  for (char c : path) out += c == '/' ? '\\' : char(toupper((unsigned char)c));
  return out;
}
std::string readAll(const std::string &path) { return netns::fileText(path); }
// Relative names of every file below a folder.
std::set<std::string> tree(const std::string &root) {
  std::set<std::string> out;
  std::error_code ec;
  if (!fs::exists(root)) return out;
  for (auto &e : fs::recursive_directory_iterator(root, ec))
    out.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  return out;
}

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

tagZDNODEID nodeId(int pc, USHORT port) {
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  id.ipAddress = pcAddress(pc);
  id.port = port;
  return id;
}
std::vector<USHORT> portsFromEnv() {
  std::vector<USHORT> p(kPcs + 1, 0);
  std::stringstream ss(env("K_NODE_PORTS"));
  for (int i = 1; i <= kAgents; ++i) ss >> p[i];
  return p;
}

// A request of any message type with a fixed record.
class RawRequest : public CZdMsgGetRecord {
 public:
  RawRequest(CZdComms *comms, const tagZDNODEID *dest, unsigned char msgType, unsigned char dataType, ULONG size,
             const void *record)
      : CZdMsgGetRecord(comms, nullptr, dest, size, dataType, record), m_Type(msgType) {}
  short modifyMsg(CZdCommsMsg *msg) override {
    msg->msgHdr()->msgType = m_Type;
    return CZdMsgGetRecord::modifyMsg(msg);
  }

 private:
  unsigned char m_Type;
};

// ------------------------------------------------------------- console

// The registry of PC 1 over the wire: two roots at once, then the current
// configuration.
void registryChecks(CZdComms &ep, const tagZDNODEID &pc1) {
  tagZDREGISTRYREQ a, b;
  memset(&a, 0, sizeof a);
  memset(&b, 0, sizeof b);
  a.root = 2;
  strcpy(a.path, "Software\\Orvane\\Wire");
  b.root = 2;
  strcpy(b.path, "Software\\Orvane\\Aliases\\PROD");
  CZdMsgGetRegistry ra(&ep, &pc1, &a), rb(&ep, &pc1, &b);
  ra.setMsgID(zdNextMsgID());
  rb.setMsgID(zdNextMsgID());
  CZdMsgAnswerIO *wa = new CZdMsgAnswerIO(CZdMsgAnswerMatch(ra)), *wb = new CZdMsgAnswerIO(CZdMsgAnswerMatch(rb));
  ep.add(wa);
  ep.add(wb);
  short acka = ra.run(), ackb = rb.run();
  NETNS_CHECK(acka == 0 && ackb == 0, "registry acks %d %d", acka, ackb);
  CZdCommsMsgs ga, gb;
  NETNS_CHECK(wa->receive(&ga, 60000) == 0, "first registry answer");
  NETNS_CHECK(wb->receive(&gb, 60000) == 0, "second registry answer");
  ep.remove(wa);
  ep.remove(wb);
  delete wa;
  delete wb;
  CZdMsgGetRegistry da(&ep, &pc1, &ga), db(&ep, &pc1, &gb);
  CZdRegistryKey *ka = da.decode(), *kb = db.decode();
  NETNS_CHECK(ka && kb, "registry decode");
  if (ka) {
    NETNS_CHECK(ka->values().GetCount() == 2 && ka->subkeys().GetCount() == 2, "wire key %d values %d subkeys",
                ka->values().GetCount(), ka->subkeys().GetCount());
    for (void *pos = ka->values().GetHeadPosition(); pos;) {
      CZdRegistryValue *v = ka->values().GetNext(pos);
      if (std::string(v->name()) == "Large") {
        bool same = v->size() == 150000;
        for (ULONG i = 0; same && i < v->size(); ++i) same = v->data()[i] == BYTE(i * 13 + 1);
        NETNS_CHECK(same, "large value of %lu bytes differs", (unsigned long)v->size());
      } else {
        NETNS_CHECK(std::string(v->name()) == "Number" && v->type() == ZD_REG_DWORD && v->size() == 4 &&
                        v->data()[0] == 42,
                    "number value");
      }
    }
  }
  if (kb) {
    bool hidden = false;
    for (void *pos = kb->values().GetHeadPosition(); pos;) {
      CZdRegistryValue *v = kb->values().GetNext(pos);
      if (std::string(v->name()) == "Password")
        hidden = v->type() == ZD_REG_SZ && v->size() == 5 && memcmp(v->data(), "****", 5) == 0;
    }
    NETNS_CHECK(hidden, "password not hidden");
  }
  delete ka;
  delete kb;
  // The current configuration cannot be opened: a header-only answer.
  tagZDREGISTRYREQ c;
  memset(&c, 0, sizeof c);
  c.root = 4;
  CZdMsgGetRegistry rc(&ep, &pc1, &c);
  rc.setMsgID(zdNextMsgID());
  CZdMsgAnswerIO *wc = new CZdMsgAnswerIO(CZdMsgAnswerMatch(rc));
  ep.add(wc);
  NETNS_CHECK(rc.run() == 0, "config ack");
  CZdCommsMsgs gc;
  NETNS_CHECK(wc->receive(&gc, 60000) == 0, "config answer");
  ep.remove(wc);
  delete wc;
  NETNS_CHECK(gc.count() == 1 && gc[0]->msgHdr()->totalSize == ZD_MSG_HDR_SIZE, "config answer not header-only");
  CZdMsgGetRegistry dc(&ep, &pc1, &gc);
  CZdRegistryKey *kc = dc.decode();
  NETNS_CHECK(kc == nullptr, "config decoded");
  delete kc;
}

// One change through coordinator pc: the outcome and the reply's text.
short change(CZdComms &ep, int pc, USHORT port, const std::string &path, std::string &text) {
  tagZDNODEID id = nodeId(pc, port);
  CZdMsgGetPcSetCDP req(&ep, &id, path.c_str(), ("PC" + std::to_string(pc)).c_str());
  short rc = req.run();
  tagZDCDPPATH r;
  memset(&r, 0, sizeof r);
  text = req.next(&r, 1) == 0 ? std::string(r.path, strnlen(r.path, sizeof r.path)) : "<no record>";
  return rc;
}

int runConsole() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  std::vector<USHORT> port = portsFromEnv();
  std::string phase = env("K_PHASE");
  std::string text;
  if (phase == "refuse") {
    registryChecks(ep, nodeId(1, port[1]));
    short rc = change(ep, 1, port[1], oldCdp(), text);
    NETNS_CHECK(rc == ZD_RC_CDP_SELF, "change to the current folder %d", rc);
    NETNS_CHECK(text.rfind("Change vetoed by root, PC1 () because '", 0) == 0, "self veto text '%s'", text.c_str());
    rc = change(ep, 1, port[1], newCdp(), text);
    NETNS_CHECK(rc == ZD_ERR_INVALID_CDP, "refused change %d '%s'", rc, text.c_str());
    NETNS_CHECK(text.rfind("Change vetoed by root, PC3 () because '", 0) == 0, "refusal text '%s'", text.c_str());
    // Every agent runs again on the old folder.
    tagZDNODEID pc2 = nodeId(2, port[2]);
    CZdMsgGetNodeList list(&ep, &pc2);
    NETNS_CHECK(list.run() == 0, "node list after the refusal");
    int n = 0;
    char rec[1056];
    while (list.next(rec, 1) == 0) ++n;
    NETNS_CHECK(n == kAgents + 1, "%d node records after the refusal", n);  // the stale one too
  } else if (phase == "move") {
    short rc = change(ep, 2, port[2], newCdp(), text);
    NETNS_CHECK(rc == 0 && text.empty(), "change %d '%s'", rc, text.c_str());
  } else if (phase == "alone") {
    short rc = change(ep, 1, port[1], env("K_NETNS_DIR") + "/cdpf", text);
    NETNS_CHECK(rc == 0 && text.empty(), "change of one agent %d '%s'", rc, text.c_str());
  } else if (phase == "commitfail") {
    short rc = change(ep, 1, port[1], secondCdp(), text);
    NETNS_CHECK(rc == ZD_ERR_FILE_WRITE, "change failing in a commit %d", rc);
    NETNS_CHECK(text.rfind("Change vetoed by root, PC3 () because '", 0) == 0, "commit veto text '%s'", text.c_str());
  } else if (phase == "orphan") {
    // The coordinator dies in the move; the orchestrator kills it.
    change(ep, 1, port[1], oldCdp(), text);
  } else if (phase == "hold" || phase == "release") {
    // One step of a change sent to PC 1 alone: its prepare, then its cancel.
    tagZDNODEID pc1 = nodeId(1, port[1]);
    tagZDCDPPATH path;
    memset(&path, 0, sizeof path);
    path.size = sizeof path;
    path.version = ZD_RECORD_VERSION;
    zdPutText(path.path, sizeof path.path, newCdp().c_str());
    RawRequest req(&ep, &pc1, phase == "hold" ? ZD_MSG_REQUEST : ZD_MSG_CANCEL, ZD_DT_CDPCHANGE, sizeof path, &path);
    short rc = req.run();
    NETNS_CHECK(rc == 0, "%s answered %d", phase.c_str(), rc);
  } else if (phase == "prepared") {
    // A prepared agent refuses data requests.
    tagZDNODEID pc3 = nodeId(3, port[3]);
    CZdMsgGetBase data(&ep, nullptr, &pc3, 64, ZD_DT_PCSTATUS, nullptr);
    short rc = data.run();
    NETNS_CHECK(rc == ZD_RC_UNAVAILABLE, "data request while prepared %d", rc);
  }
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

// From outside the segment: the registry and every step of a change are refused.
int runOutside() {
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  std::vector<USHORT> port = portsFromEnv();
  tagZDNODEID pc2 = nodeId(2, port[2]);
  tagZDREGISTRYREQ reg;
  memset(&reg, 0, sizeof reg);
  reg.root = 2;
  CZdMsgGetRegistry r(&ep, &pc2, &reg);
  NETNS_CHECK(r.run() == ZD_RC_DENIED, "1/37");
  tagZDCDPPATH path;
  memset(&path, 0, sizeof path);
  path.size = sizeof path;
  path.version = ZD_RECORD_VERSION;
  strcpy(path.path, "/tmp");
  const unsigned char steps[][2] = {{1, 61}, {3, 61}, {5, 61}, {1, 62}};
  for (const auto &s : steps) {
    RawRequest req(&ep, &pc2, s[0], s[1], sizeof path, &path);
    short rc = req.run();
    NETNS_CHECK(rc == ZD_RC_DENIED, "%d/%d answered %d", s[0], s[1], rc);
  }
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

// Writes the registry PC 1 answers from (run with its folder).
int runSetRegistry() {
  HKEY k;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Wire", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                      nullptr) != ERROR_SUCCESS)
    return 11;
  std::string big(150000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(BYTE(i * 13 + 1));
  DWORD n = 42;
  RegSetValueExA(k, "Large", 0, REG_BINARY, reinterpret_cast<const BYTE *>(big.data()), DWORD(big.size()));
  RegSetValueExA(k, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&n), 4);
  HKEY s;
  RegCreateKeyExA(k, "One", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &s, nullptr);
  RegSetValueExA(s, "Inner", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&n), 4);
  RegCloseKey(s);
  RegCreateKeyExA(k, "Two", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &s, nullptr);
  RegCloseKey(s);
  RegCloseKey(k);
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\PROD", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                  nullptr);
  RegSetValueExA(k, "Password", 0, REG_SZ, reinterpret_cast<const BYTE *>("tiger"), 6);
  RegCloseKey(k);
  return 0;
}

// The machine's "Client Data Path" setting (run with a PC's folder).
int runGetSetting() {
  HKEY k;
  char text[512] = "";
  DWORD size = sizeof text - 1, type = 0;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, KEY_READ, &k) == ERROR_SUCCESS) {
    RegQueryValueExA(k, "Client Data Path", nullptr, &type, reinterpret_cast<BYTE *>(text), &size);
    RegCloseKey(k);
  }
  printf("%s\n", text);
  return 0;
}

// ------------------------------------------------------- orchestrating side

std::string g_exe;

std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }

class PcSetCdp : public ::testing::Test {
 protected:
  // K_KEEPLOGS=DIR keeps the agents' logs of a failed case there.
  void TearDown() override {
    const char *keep = getenv("K_KEEPLOGS");
    if (!HasFailure() || !keep) return;
    for (int pc = 1; pc <= kAgents; ++pc)
      fs::copy_file(netns::pcDir(pc) + "/node.log",
                    std::string(keep) + "/pc" + std::to_string(pc) + "-" + std::to_string(getpid()) + ".log",
                    fs::copy_options::overwrite_existing);
  }
  static std::string unc() {
    std::string t;
    for (int i = 1; i <= kPcs; ++i) t += "\\\\PC" + std::to_string(i) + "\\C=/;";
    return t;
  }
  // Seconds (of the agents' clock) an agent stays prepared without a commit or cancel.
  std::string preparedLimit_ = "40";
  void nodeEnv() {
    // Four times faster: an agent's answer still has 7.5 s on a loaded machine.
    setenv("K_CLOCK_SCALE", "4", 1);
    setenv("K_UNC", unc().c_str(), 1);
    setenv("K_PREPARED_LIMIT", preparedLimit_.c_str(), 1);
  }
  // Starts a node on pc; mount, when given, is run first in the PC's own
  // mount namespace with the folder as $1.
  pid_t startNode(int pc, const std::string &path, const std::string &mount = "",
                  const std::string &folder = newCdp()) {
    std::string d = netns::pcDir(pc);
    for (const char *f : {"/init.rc", "/state", "/stop", "/node.log"}) unlink((d + f).c_str());
    std::string exe = binDir() + "/k_testnode";
    std::vector<std::string> argv = {"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), std::to_string(pc), "--"};
    if (!mount.empty()) {
      argv.insert(argv.end(), {"/bin/sh", "-c", mount + " && exec \"$2\" \"$3\" \"$4\"", "mount", folder, exe, path,
                               macText(pc)});
    } else {
      argv.insert(argv.end(), {exe, path, macText(pc)});
    }
    return netns::startProgram(argv, [this] { nodeEnv(); });
  }
  int initStatus(int pc, int seconds = 90) {
    std::string f = netns::pcDir(pc) + "/init.rc";
    for (int i = 0; i < seconds * 10 && !exists(f); ++i) usleep(100000);
    std::string t = readAll(f);
    return t.empty() ? 999 : atoi(t.c_str());
  }
  // Port and path from a node's state file.
  std::string role(int pc) {
    std::stringstream ss(readAll(netns::pcDir(pc) + "/state"));
    std::string r;
    ss >> r;
    return r;
  }
  std::string state(int pc, USHORT *port = nullptr) {
    std::stringstream ss(readAll(netns::pcDir(pc) + "/state"));
    std::string role, path;
    unsigned p = 0;
    ss >> role >> p >> path;
    if (port) *port = USHORT(p);
    return path;
  }
  int runRole(int pc, const std::string &role, const std::string &phase = "") {
    pid_t pid = netns::startOnPc(pc, g_exe, [&] {
      setenv("K_PCSETCDP_ROLE", role.c_str(), 1);
      setenv("K_PHASE", phase.c_str(), 1);
      setenv("K_NODE_PORTS", ports_.c_str(), 1);
    });
    return netns::waitChild(pid, 240);
  }
  std::string setting(int pc) {
    std::string out = netns::pcDir(pc) + "/setting.txt";
    pid_t pid = netns::startProgram({"/bin/sh", "-c", "exec \"$0\" > \"$1\"", g_exe, out}, [&] {
      setenv("K_PCSETCDP_ROLE", "getsetting", 1);
      setenv("K_MACHINE_DIR", netns::pcDir(pc).c_str(), 1);
    });
    netns::waitChild(pid, 30);
    std::string t = readAll(out);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
  }
  void readPorts(int agents = kAgents) {
    ports_.clear();
    for (int pc = 1; pc <= agents; ++pc) {
      USHORT p = 0;
      for (int i = 0; i < 100 && (state(pc, &p), p == 0); ++i) usleep(100000);
      ports_ += std::to_string(p) + " ";
    }
  }
  bool waitLog(int pc, const std::string &text, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      if (readAll(netns::pcDir(pc) + "/node.log").find(text) != std::string::npos) return true;
      usleep(100000);
    }
    return false;
  }
  void stopNode(int pc, pid_t pid) {
    std::ofstream(netns::pcDir(pc) + "/stop") << "\n";
    netns::waitChild(pid, 30);
  }
  std::string ports_;
  // The folder made read-only.
  static constexpr const char *kReadOnly = "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"";
  // The node folder under the folder on a file system of its own, full: a
  // file can be made there, but nothing written into it.
  static constexpr const char *kFullNodeFolder =
      "mount -t tmpfs -o size=4k cdp \"$1/0277\" && head -c 4096 /dev/zero > \"$1/0277/FILL\"";

  void printLogs() {
    for (int pc = 1; pc <= kAgents; ++pc) {
      std::string log;
      std::ifstream in(netns::pcDir(pc) + "/node.log");
      for (std::string l; std::getline(in, l);)
        if (l.rfind("4 ", 0) != 0) log += l + "\n";
      printf("---- PC%d\n%s\n", pc, log.substr(log.size() > 6000 ? log.size() - 6000 : 0).c_str());
    }
  }
};

TEST_F(PcSetCdp, RegistryRefusalMoveAndOrphanedPrepare) {
  fs::create_directories(oldCdp());
  fs::create_directories(newCdp());
  std::ofstream(oldCdp() + "/OTHER.DAT") << "other";
  std::ofstream(newCdp() + "/KEEP.DAT") << "kept";
  // A node that no longer runs, in a folder named in lower case, at an
  // address nobody answers: it is passed over and its files move.
  {
    fs::create_directories(oldCdp() + "/02ee");
    CPcFileIOStream f;
    ASSERT_TRUE(f.open((oldCdp() + "/02ee/000000EE").c_str(), CPcFileIOBase::accessWrite));
    CPcFileNetData stale;
    const BYTE mac[6] = {0x02, 0xEE, 0, 0, 0, 0xEE};
    stale.setUserName("root");
    stale.setHostName("PC99");
    stale.setMacAddress(mac, 6);
    stale.setIpAddress(pcAddress(89));
    stale.setPort(1);
    stale.setIsActive(1);
    ASSERT_EQ(pcWriteNodeRecord(f, stale), 0);
    f.close();
  }
  fs::create_directories(newCdp() + "/ABCD");
  std::ofstream(newCdp() + "/ABCD/OLD") << "old";
  {
    pid_t pid = netns::startProgram({g_exe}, [&] {
      setenv("K_PCSETCDP_ROLE", "setregistry", 1);
      setenv("K_MACHINE_DIR", netns::pcDir(1).c_str(), 1);
    });
    ASSERT_EQ(netns::waitChild(pid, 30), 0);
  }
  std::vector<pid_t> pids(kAgents + 1, 0);
  // Started one after the other so that PC 1 is the segment's master.
  for (int pc = 1; pc <= kAgents; ++pc) {
    pids[pc] = startNode(pc, oldCdp(), pc == 3 ? kReadOnly : "");
    ASSERT_EQ(initStatus(pc), 0) << "PC" << pc << ": " << readAll(netns::pcDir(pc) + "/node.log");
  }
  readPorts();
  std::set<std::string> oldBefore = tree(oldCdp()), newBefore = tree(newCdp());

  // The registry; a change to the current folder; PC 3 refuses the new one.
  EXPECT_EQ(runRole(kConsole, "console", "refuse"), 0);
  EXPECT_TRUE(waitLog(2, "Received CAN: SET CDP", 30));
  EXPECT_FALSE(waitLog(4, "Received REQ: SET CDP", 1));
  EXPECT_EQ(tree(newCdp()), newBefore);
  EXPECT_EQ(tree(oldCdp()), oldBefore);
  for (int pc = 1; pc <= kAgents; ++pc) EXPECT_EQ(state(pc), stored(oldCdp())) << pc;

  // From outside the segment nothing is carried out.
  {
    std::string ns = env("K_NETNS_ID") + "-pc" + std::to_string(kOutside);
    std::string cmd = "ip -n " + ns + " addr flush dev eth0 && ip -n " + ns + " addr add 10.78.0.17/24 dev eth0 && ip -n " +
                      ns + " route replace default dev eth0";
    ASSERT_EQ(system(cmd.c_str()), 0);
    EXPECT_EQ(runRole(kOutside, "outside"), 0);
    EXPECT_FALSE(waitLog(2, "Received REQ: SET CDP from root, PC7", 1));
  }

  // PC 3 without its read-only mount: the move goes through PC 2.
  stopNode(3, pids[3]);
  pids[3] = startNode(3, oldCdp());
  ASSERT_EQ(initStatus(3), 0);
  readPorts();
  EXPECT_EQ(runRole(kConsole, "console", "move"), 0);
  if (HasFailure()) printLogs();
  std::string target = networkOf(2, newCdp());
  for (int pc = 1; pc <= kAgents; ++pc) {
    for (int i = 0; i < 300 && state(pc) != target; ++i) usleep(100000);
    EXPECT_EQ(state(pc), target) << pc;
    EXPECT_EQ(setting(pc), target) << pc;
  }
  std::set<std::string> moved = tree(newCdp());
  for (const char *f : {"KEEP.DAT", "OTHER.DAT", "segment.dat", "0277/", "ABCD/OLD", "02ee/000000EE"})
    EXPECT_TRUE(moved.count(f)) << f;
  for (int pc = 1; pc <= kAgents; ++pc) EXPECT_TRUE(moved.count("0277/000000" + macText(pc).substr(10))) << pc;
  EXPECT_EQ(readAll(newCdp() + "/OTHER.DAT"), "other");
  // The old folder keeps its other data files; the segment file and node folders go.
  std::set<std::string> left = tree(oldCdp());
  left.erase("ELECTION.LCK");
  EXPECT_EQ(left, (std::set<std::string>{"OTHER.DAT"}));

  // A coordinator killed in the middle: the agents come back on their path.
  std::string big(40 << 20, 'x');
  std::ofstream(newCdp() + "/BIG.DAT") << big;
  pid_t console = netns::startOnPc(kConsole, g_exe, [&] {
    setenv("K_PCSETCDP_ROLE", "console", 1);
    setenv("K_PHASE", "orphan", 1);
    setenv("K_NODE_PORTS", ports_.c_str(), 1);
  });
  ASSERT_TRUE(waitLog(5, "Received REQ: SET CDP", 30));
  ASSERT_TRUE(waitLog(1, "CDP::moveDataFiles - moving", 30));
  kill(pids[1], SIGKILL);
  netns::waitChild(pids[1], 10);
  netns::waitChild(console, 60);
  EXPECT_EQ(runRole(kConsole, "console", "prepared"), 0);
  for (int pc = 2; pc <= kAgents; ++pc) {
    EXPECT_TRUE(waitLog(pc, "No commit or cancel of the change", 30)) << pc;
    EXPECT_EQ(state(pc), target) << pc;
  }
  // Each one holds its node file again.
  for (int pc = 2; pc <= kAgents; ++pc) {
    FILE *f = fopen((newCdp() + "/0277/000000" + macText(pc).substr(10)).c_str(), "rb");
    EXPECT_NE(f, nullptr) << pc;
    if (f) fclose(f);
  }
  for (int pc = 2; pc <= kAgents; ++pc) stopNode(pc, pids[pc]);
}

// One agent alone: it moves the files itself, deletes the old segment file
// and node folder, and leaves the other data files and the old folder.
TEST_F(PcSetCdp, CoordinatorAlone) {
  std::string from = env("K_NETNS_DIR") + "/cdpe", to = env("K_NETNS_DIR") + "/cdpf";
  fs::create_directories(from);
  std::ofstream(from + "/OTHER.DAT") << "other";
  pid_t pid = startNode(1, from);
  ASSERT_EQ(initStatus(1), 0) << readAll(netns::pcDir(1) + "/node.log");
  readPorts(1);
  ASSERT_TRUE(tree(from).count("segment.dat"));
  EXPECT_EQ(runRole(kConsole, "console", "alone"), 0);
  std::string target = networkOf(1, to);
  for (int i = 0; i < 300 && state(1) != target; ++i) usleep(100000);
  EXPECT_EQ(state(1), target);
  EXPECT_EQ(setting(1), target);
  // The agent made the new folder, named as in the path it was given.
  std::set<std::string> moved = tree(env("K_NETNS_DIR") + "/CDPF");
  for (const char *f : {"OTHER.DAT", "segment.dat", "0277/00000001"}) EXPECT_TRUE(moved.count(f)) << f;
  std::set<std::string> left = tree(from);
  left.erase("ELECTION.LCK");
  EXPECT_EQ(left, (std::set<std::string>{"OTHER.DAT"}));
  stopNode(1, pid);
}

// The master prepared for a change lets its node file go until the commit
// or cancel: a slave's master check in that time finds no claim, but the
// master answers, and stays the master.
TEST_F(PcSetCdp, AMasterInTheMiddleOfAChangeStaysMaster) {
  preparedLimit_ = "400";
  fs::create_directories(oldCdp());
  fs::create_directories(newCdp());
  std::vector<pid_t> pids(3, 0);
  for (int pc = 1; pc <= 2; ++pc) {
    pids[pc] = startNode(pc, oldCdp());
    ASSERT_EQ(initStatus(pc), 0) << "PC" << pc << ": " << readAll(netns::pcDir(pc) + "/node.log");
  }
  readPorts(2);
  for (int i = 0; i < 100 && role(1) != "master"; ++i) usleep(100000);
  ASSERT_EQ(role(1), "master");
  ASSERT_EQ(role(2), "slave");

  EXPECT_EQ(runRole(kConsole, "console", "hold"), 0);
  // One check period of PC 2 is 30 s at this clock.
  EXPECT_TRUE(waitLog(2, "left its node file but answers", 45));
  EXPECT_EQ(role(2), "slave");
  USHORT port = 0;
  state(2, &port);
  EXPECT_EQ(std::to_string(port) + " ", ports_.substr(ports_.find(' ') + 1));

  EXPECT_EQ(runRole(kConsole, "console", "release"), 0);
  for (int i = 0; i < 100 && role(1) != "master"; ++i) usleep(100000);
  EXPECT_EQ(role(1), "master");
  EXPECT_EQ(role(2), "slave");
  if (HasFailure()) printLogs();
  for (int pc = 1; pc <= 2; ++pc) stopNode(pc, pids[pc]);
}

// PC 3 sees its node folder on the new path on a full file system of its
// own (mounted in its namespace): its prepare's checks pass, since a file
// can still be made there, but writing its node record at the commit
// fails.  The others commit and stay on the new path; PC 3 goes back; the
// old files stay.
TEST_F(PcSetCdp, CommitFailingAtOneAgent) {
  fs::create_directories(firstCdp());
  fs::create_directories(secondCdp() + "/0277");
  std::ofstream(firstCdp() + "/OTHER.DAT") << "other";
  std::vector<pid_t> pids(kAgents + 1, 0);
  for (int pc = 1; pc <= kAgents; ++pc) {
    pids[pc] = startNode(pc, firstCdp(), pc == 3 ? kFullNodeFolder : "", secondCdp());
    ASSERT_EQ(initStatus(pc), 0) << "PC" << pc << ": " << readAll(netns::pcDir(pc) + "/node.log");
  }
  readPorts();
  std::set<std::string> oldBefore = tree(firstCdp());
  std::string setting3 = setting(3);

  EXPECT_EQ(runRole(kConsole, "console", "commitfail"), 0);
  EXPECT_TRUE(waitLog(3, "Could not switch to", 30));
  for (int pc : {4, 5}) EXPECT_TRUE(waitLog(pc, "Received CMD: SET CDP", 30)) << pc;
  std::string target = networkOf(1, secondCdp());
  for (int pc = 1; pc <= kAgents; ++pc) {
    if (pc == 3) continue;
    for (int i = 0; i < 300 && state(pc) != target; ++i) usleep(100000);
    EXPECT_EQ(state(pc), target) << pc;
    EXPECT_EQ(setting(pc), target) << pc;
  }
  EXPECT_EQ(state(3), stored(firstCdp()));
  EXPECT_EQ(setting(3), setting3);
  // Nothing of the old folder went; the new one holds the copies.
  EXPECT_EQ(tree(firstCdp()), oldBefore);
  EXPECT_TRUE(oldBefore.count("segment.dat"));
  std::set<std::string> copied = tree(secondCdp());
  for (const char *f : {"OTHER.DAT", "segment.dat"}) EXPECT_TRUE(copied.count(f)) << f;
  for (int pc = 1; pc <= kAgents; ++pc) EXPECT_TRUE(copied.count("0277/000000" + macText(pc).substr(10))) << pc;
  // PC 3 holds its node file in the old folder again.
  FILE *f = _fsopen((firstCdp() + "/0277/00000003").c_str(), "r+b", _SH_DENYWR);
  EXPECT_EQ(f, nullptr);
  if (f) fclose(f);
  if (HasFailure()) printLogs();
  for (int pc = 1; pc <= kAgents; ++pc) stopNode(pc, pids[pc]);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_PCSETCDP_ROLE");
  if (!role.empty()) {
    int rc = role == "console"       ? runConsole()
             : role == "outside"     ? runOutside()
             : role == "setregistry" ? runSetRegistry()
                                     : runGetSetting();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(kPcs);
  return 0;
}();

}  // namespace
