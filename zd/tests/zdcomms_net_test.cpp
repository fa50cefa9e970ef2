// Endpoints on PCs of their own (network namespaces made by scripts/netns):
// discovery and its answers, the sender check of datagrams, the dispatch
// order, the default handler and the refusal of unadmitted senders.
#include <windows.h>
#include <winsock.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pccache.h"
#include "zdcomms.h"

#include "../../testsupport/netns_child.h"

namespace {

const char kNet[] = "10.77.0";
ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | (0UL << 8) | ULONG(10 + pc); }
const ULONG kBroadcast = (10UL << 24) | (77UL << 16) | 255UL;

using netns::env;
using netns::exists;

// ---------------------------------------------------------------- PC side

class FileSink : public CZdIO {
 public:
  explicit FileSink(const char *path) : m_out(path, std::ios::app) {}
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;
  int debug(CZdBase *, int level, const char *, int, const char *text) override {
    std::lock_guard<std::mutex> g(m_mutex);
    m_out << level << " " << text << "\n";
    m_out.flush();
    return 0;
  }
  int shutdown(CZdBase *) override { return env("K_MASTER_CONSENT") == "1"; }

 private:
  std::mutex m_mutex;
  std::ofstream m_out;
};

// Rows of the dispatch table: what handlers 3 (newest), 2, 1 and the sink
// do with a request of data type 9 whose parameter 1 names the row.
enum Act { PASS, CONSUME, FAIL7, TAKE, EMPTY };
const std::map<int, std::vector<Act>> kRows = {
    {1, {PASS, PASS, PASS, PASS}},   {2, {PASS, CONSUME, PASS, PASS}}, {3, {PASS, FAIL7, PASS, PASS}},
    {4, {TAKE, PASS, PASS, PASS}},   {5, {EMPTY, PASS, PASS, PASS}},   {6, {PASS, PASS, PASS, CONSUME}},
    {7, {PASS, PASS, PASS, PASS}},
};
std::mutex g_callsMutex;
std::map<int, std::string> g_calls;

short act(int who, CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  PZDMSGHDR h = (*msgs)[0]->msgHdr();
  int row = int(h->param1);
  auto it = kRows.find(row);
  if (h->dataType != 9 || it == kRows.end()) return 0;
  {
    std::lock_guard<std::mutex> g(g_callsMutex);
    g_calls[row] += char('0' + who);
  }
  switch (it->second[who == 4 ? 3 : 3 - who]) {
    case CONSUME: return ZD_ERR_PROCESSED;
    case FAIL7: return 7;
    case TAKE: {
      void *mine = connection;
      connection = nullptr;
      tagZDNODEID sender = h->sender;
      comms->sendAck(mine, &sender, ZD_MSG_REPLY, 9, 0, 0, 0, 0);
      comms->endConn(&mine);
      return 0;
    }
    case EMPTY: msgs->destroyAll(); return 0;
    default: return 0;
  }
}

short FileSink::notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  return act(4, comms, connection, msgs);
}

// Sends the master's answer to a discovery request on a new connection.
void answer(CZdComms *comms, const tagZDNODEID &to, USHORT msgId, const char *cdp) {
  PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE + 264);
  h->totalSize = ZD_MSG_HDR_SIZE + 264;
  h->msgType = ZD_MSG_REPLY;
  h->dataType = 5;
  h->msgId = msgId;
  h->recordCount = 1;
  h->recordSize = 264;
  h->recipient = to;
  strcpy(reinterpret_cast<char *>(h + 1), cdp);
  CZdCommsMsgs msgs;
  msgs.add(new CZdCommsMsg(h));
  void *conn = nullptr;
  tagZDNODEID node = to;
  if (comms->beginConn(&conn, &node) == 0) {
    comms->sendMsgs(conn, &msgs);
    comms->endConn(&conn);
  }
}

class TestHandler : public CZdMsgIO {
 public:
  explicit TestHandler(int who) : m_who(who) {}
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    if (m_who == 3 && h->msgType == ZD_MSG_DISCOVERY) {
      comms->debug(1, __FILE__, __LINE__, "test: discovery id %hu from %s port %hu", h->msgId,
                   CZdNodeInfo::ipAddress(h->sender.ipAddress), h->sender.port);
      tagZDNODEID to = h->sender;
      answer(comms, to, USHORT(h->msgId + 1), "\\\\PC2\\WRONG");
      answer(comms, to, h->msgId, "\\\\PC2\\CDP");
      answer(comms, to, h->msgId, "\\\\PC2\\CDP");
      return ZD_ERR_PROCESSED;
    }
    if (m_who == 3 && h->dataType == 201) {
      std::string calls;
      {
        std::lock_guard<std::mutex> g(g_callsMutex);
        calls = g_calls[int(h->param1)];
      }
      tagZDNODEID sender = h->sender;
      short rc = comms->sendAck(connection, &sender, ZD_MSG_REPLY, 201, 0, h->param1,
                                calls.empty() ? 0 : strtoul(calls.c_str(), nullptr, 10), 0);
      return rc == 0 ? ZD_ERR_PROCESSED : rc;
    }
    return act(m_who, comms, connection, msgs);
  }

 private:
  int m_who;
};

void setText(HKEY k, const char *name, const char *value) {
  RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), DWORD(strlen(value) + 1));
}

// A master endpoint with three test handlers; runs until "stop" appears.
int runMaster() {
  if (env("K_MASTER_NARROW") == "1") {
    // This PC's segment is PC2 and PC3; PC4 is admitted by the list.
    HKEY k;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                        nullptr) != ERROR_SUCCESS)
      return 10;
    DWORD one = 1;
    RegSetValueExA(k, "Manual Tcpip", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), sizeof one);
    setText(k, "Local IPAddress", "10.77.0.12");
    setText(k, "SubnetMask", "255.255.255.254");
    setText(k, "Admitted Senders", "10.77.1.0/24; 10.77.0.14");
    RegCloseKey(k);
  }
  FileSink sink("trace.log");
  CZdComms ep(&sink);
  ep.add(new TestHandler(1));
  ep.add(new TestHandler(2));
  ep.add(new TestHandler(3));
  if (ep.init(ZD_ROLE_MASTER) != 0) return 11;
  {
    std::ofstream ready("ready.tmp");
    ready << ep.nodeInfo().port() << "\n" << CZdNodeInfo::ipAddress(ep.nodeInfo().ipAddress()) << "\n";
  }
  rename("ready.tmp", "ready");
  int quit = 0;
  for (int i = 0; i < 1200 && !exists("stop"); ++i) {
    if (ep.quit()) {
      quit = 1;
      break;
    }
    ep.poll(100000);
  }
  ep.shutdown();
  return quit ? 3 : 0;
}

struct Reply {
  short rc = 0;
  int type = -1, data = -1, result = 0;
  unsigned long param2 = 0;
};

Reply request(CZdComms &ep, int type, int data, int replyWanted, unsigned long param1 = 0) {
  Reply r;
  tagZDNODEID node;
  memset(&node, 0, sizeof node);
  node.ipAddress = pcAddress(2);
  node.port = USHORT(atoi(env("K_MASTER_PORT").c_str()));
  void *conn = nullptr;
  r.rc = ep.beginConn(&conn, &node);
  if (r.rc) return r;
  ZDMSGHDR h;
  memset(&h, 0, sizeof h);
  h.totalSize = ZD_MSG_HDR_SIZE;
  h.msgType = BYTE(type);
  h.dataType = BYTE(data);
  h.replyWanted = BYTE(replyWanted);
  h.param1 = ULONG(param1);
  h.recipient = node;
  r.rc = ep.sendMsg(conn, &h);
  if (r.rc == 0 && replyWanted) {
    CZdCommsMsgs in;
    r.rc = ep.receiveMsgs(conn, &in, 0);
    if (r.rc == 0) {
      PZDMSGHDR a = in[0]->msgHdr();
      r.type = a->msgType;
      r.data = a->dataType;
      r.result = a->result;
      r.param2 = a->param2;
    }
  }
  ep.endConn(&conn);
  return r;
}

using netns::fails;

int runClient(const std::string &role) {
  FileSink sink("trace.log");
  CPcCache cache;  // as the agent: the collector cache first (the Win32s user name)
  cache.init();
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  int pc = atoi(env("K_NETNS_PC").c_str());
  NETNS_CHECK(ep.nodeInfo().ipAddress() == pcAddress(pc), "own address %s",
             CZdNodeInfo::ipAddress(ep.nodeInfo().ipAddress()));
  // Win32s has no adapter keys: the mask then follows the address class.
  ULONG mask = env("K_PLATFORM") == "Win32s" ? 0xFF000000UL : 0xFFFFFF00UL;
  NETNS_CHECK(ep.nodeInfo().subnetMask() == mask, "mask %s", CZdNodeInfo::subnetMask(ep.nodeInfo().subnetMask()));
  if (role == "identity") {
    // Names and the adapter address, against this PC's own readings.
    std::ifstream sys("/sys/class/net/eth0/address");
    std::string mac;
    sys >> mac;
    char text[18];
    const BYTE *m = ep.nodeInfo().macAddress();
    snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
    NETNS_CHECK(mac == text, "mac %s, eth0 has %s", text, mac.c_str());
    std::string host = "PC" + std::to_string(pc);
    NETNS_CHECK(host == ep.nodeInfo().hostName(), "host %s", ep.nodeInfo().hostName());
    NETNS_CHECK(strcmp(ep.nodeInfo().userName(), "root") == 0, "user %s", ep.nodeInfo().userName());
    NETNS_CHECK(strcmp(ep.nodeInfo().domainName(), "") == 0, "domain %s", ep.nodeInfo().domainName());
  } else if (role == "modes") {
    // An endpoint that learnt its identity in mode 0 becomes a master.
    ep.shutdown();
    CZdComms m(&sink);
    NETNS_CHECK(m.init(ZD_ROLE_INIT_ONLY) == 0, "init 0");
    SOCKET listen = m.listenSocket();
    NETNS_CHECK(listen != INVALID_SOCKET && !m.isInit(), "after mode 0");
    NETNS_CHECK(m.init(ZD_ROLE_MASTER) == 0, "init 2");
    NETNS_CHECK(m.isInit() && m.listenSocket() == listen, "one listen socket");
    NETNS_CHECK(m.udpSocket() != INVALID_SOCKET && m.masterInfo().port() == ZD_UDP_PORT, "UDP port %hu",
               m.masterInfo().port());
    NETNS_CHECK(CZdComms::m_pListener && CZdComms::m_pListener->udpSocket() == m.udpSocket(), "listener reads UDP");
    NETNS_CHECK(m.init(ZD_ROLE_MASTER) == 0 && m.udpSocket() != INVALID_SOCKET, "init again");
    m.shutdown();
    NETNS_CHECK(CZdComms::m_pListener == nullptr, "listener left");
    fflush(stdout);
    return fails ? 1 : 0;
  } else if (role == "gather") {
    CZdMasterCDPs list;
    ULONGLONG start = GetTickCount64();
    short rc = ep.gatherMasters(&list, kBroadcast);
    NETNS_CHECK(GetTickCount64() - start >= 15000, "gathering took %llu ms",
                (unsigned long long)(GetTickCount64() - start));
    NETNS_CHECK(rc == 0, "gatherMasters %d", rc);
    NETNS_CHECK(list.GetCount() == 1, "%d masters", list.GetCount());
    if (list.GetCount() >= 1) {
      CZdMasterCDP *m = list.GetHead();
      NETNS_CHECK(m->master.ipAddress == pcAddress(2), "master %s", CZdNodeInfo::ipAddress(m->master.ipAddress));
      NETNS_CHECK(strcmp(m->cdp(), "\\\\PC2\\CDP") == 0, "cdp %s", m->cdp());
      NETNS_CHECK(m->master.port == USHORT(atoi(env("K_MASTER_PORT").c_str())), "port %hu", m->master.port);
    }
  } else if (role == "forge") {
    // A discovery datagram whose header names another sender.
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    BOOL on = TRUE;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&on), sizeof on);
    ZDMSGHDR h;
    memset(&h, 0, sizeof h);
    h.version = ZD_MSG_VERSION;
    h.headerSize = h.totalSize = h.totalSizeCopy = ZD_MSG_HDR_SIZE;
    h.msgType = ZD_MSG_DISCOVERY;
    h.msgId = 4242;
    ep.nodeInfo().setNodeID(&h.sender);
    h.sender.ipAddress = pcAddress(89);
    ZDMSGHDR forged = h;
    zdConvertMsgHdr(&forged, zdSwap16, zdSwap32);
    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(ZD_UDP_PORT);
    to.sin_addr.s_addr = ULONG(htonl(kBroadcast));
    connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to);
    NETNS_CHECK(send(s, reinterpret_cast<const char *>(&forged), sizeof forged, 0) == int(sizeof forged), "send");
    // An empty datagram, a chunk that claims more than its datagram holds,
    // then a good request: only the last one is handled.
    NETNS_CHECK(send(s, "", 0, 0) == 0, "send empty");
    ep.nodeInfo().setNodeID(&h.sender);
    ZDMSGHDR shortChunk = h;
    shortChunk.msgId = 4244;
    shortChunk.totalSize = shortChunk.totalSizeCopy = 2000;
    shortChunk.recordCount = 1;
    shortChunk.recordSize = 2000 - ZD_MSG_HDR_SIZE;
    zdConvertMsgHdr(&shortChunk, zdSwap16, zdSwap32);
    NETNS_CHECK(send(s, reinterpret_cast<const char *>(&shortChunk), sizeof shortChunk, 0) == int(sizeof shortChunk),
               "send short");
    ZDMSGHDR good = h;
    good.msgId = 4343;
    zdConvertMsgHdr(&good, zdSwap16, zdSwap32);
    NETNS_CHECK(send(s, reinterpret_cast<const char *>(&good), sizeof good, 0) == int(sizeof good), "send good");
    closesocket(s);
    Sleep(2000);
  } else if (role == "dispatch") {
    // Row -> handlers called (newest first, 4 the sink) and what the sender sees.
    struct Want {
      int row;
      unsigned long calls;
      short rc;
      int result;
    } wants[] = {{1, 3214, 0, ZD_RC_NO_HANDLER}, {2, 32, ZD_ERR_HUNG_UP, 0}, {3, 32, ZD_ERR_HUNG_UP, 0},
                 {4, 3, 0, 0},                   {5, 3, ZD_ERR_HUNG_UP, 0},  {6, 3214, ZD_ERR_HUNG_UP, 0},
                 {7, 3, 0, 0}};
    for (const Want &w : wants) {
      Reply r = request(ep, ZD_MSG_REQUEST, 9, w.row != 7, ULONG(w.row));
      NETNS_CHECK(r.rc == w.rc, "row %d rc %d", w.row, r.rc);
      if (r.rc == 0 && w.row != 7) NETNS_CHECK(r.result == w.result, "row %d result %d", w.row, r.result);
      Sleep(200);
      Reply rep = request(ep, ZD_MSG_REQUEST, 201, 1, ULONG(w.row));
      NETNS_CHECK(rep.rc == 0 && rep.param2 == w.calls, "row %d calls %lu (rc %d)", w.row, rep.param2, rep.rc);
    }
  } else if (role == "default") {
    struct Want {
      int type, data, answerType, result;
    } wants[] = {{1, 2, 2, 0}, {1, 3, 2, 0}, {3, 1, 4, ZD_ERR_UNKNOWN}, {1, 9, 2, ZD_RC_NO_HANDLER},
                 {0, 9, 4, ZD_RC_NO_HANDLER}, {5, 9, 4, ZD_RC_NO_HANDLER}, {2, 9, 2, ZD_RC_NO_HANDLER}};
    for (const Want &w : wants) {
      Reply r = request(ep, w.type, w.data, 1);
      NETNS_CHECK(r.rc == 0 && r.type == w.answerType && r.data == w.data && r.result == w.result,
                 "%d/%d answered rc %d type %d data %d result %d", w.type, w.data, r.rc, r.type, r.data, r.result);
    }
    NETNS_CHECK(ep.ping(nullptr) == ZD_ERR_INVALID_ARGS, "ping null");
  } else if (role == "deny" || role == "admitted") {
    // PC1 lies outside the master's segment and list; PC3 is in its segment, PC4 on its list.
    bool admitted = role == "admitted";
    struct Want {
      int type, data, answerType, result;
    } wants[] = {{3, 1, 4, admitted ? ZD_ERR_UNKNOWN : ZD_RC_DENIED},
                 {1, 37, 2, admitted ? ZD_RC_NO_HANDLER : ZD_RC_DENIED},
                 {3, 116, 4, admitted ? ZD_RC_NO_HANDLER : ZD_RC_DENIED},
                 {1, 31, 2, ZD_RC_NO_HANDLER}};
    for (const Want &w : wants) {
      Reply r = request(ep, w.type, w.data, 1);
      NETNS_CHECK(r.rc == 0 && r.type == w.answerType && r.result == w.result, "%d/%d answered rc %d type %d result %d",
                 w.type, w.data, r.rc, r.type, r.result);
    }
  } else if (role == "shutdown") {
    Reply r = request(ep, 3, 1, 1);
    NETNS_CHECK(r.rc == 0 && r.type == 4 && r.result == 0, "shutdown answered rc %d type %d result %d", r.rc, r.type,
               r.result);
  } else {
    return 12;
  }
  ep.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

// ------------------------------------------------------- orchestrating side

std::string g_exe;

class Harness : public ::testing::Test {
 protected:
  std::string dir(int pc) { return netns::pcDir(pc); }

  pid_t start(int pc, const std::string &role, const std::vector<std::pair<std::string, std::string>> &vars = {}) {
    return netns::startOnPc(pc, g_exe, [&] {
      setenv("K_NODE_ROLE", role.c_str(), 1);
      setenv("K_CLOCK_SCALE", "5", 1);
      setenv("K_CLOCK_ORIGIN", m_origin.c_str(), 1);
      for (auto &v : vars) setenv(v.first.c_str(), v.second.c_str(), 1);
    });
  }
  int wait(pid_t pid, int seconds = 120) { return netns::waitChild(pid, seconds); }
  // Starts the master on PC2 and returns its listen port once it listens.
  std::string startMaster(const std::vector<std::pair<std::string, std::string>> &vars = {}) {
    std::string d = dir(2);
    unlink((d + "/ready").c_str());
    unlink((d + "/stop").c_str());
    unlink((d + "/trace.log").c_str());
    m_master = start(2, "master", vars);
    for (int i = 0; i < 300 && !exists(d + "/ready"); ++i) usleep(100000);
    std::ifstream in(d + "/ready");
    std::string port;
    in >> port;
    return port;
  }
  int stopMaster() {
    std::ofstream(dir(2) + "/stop") << "\n";
    return wait(m_master);
  }
  std::string trace(int pc) {
    std::ifstream in(dir(pc) + "/trace.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void SetUp() override {
    m_origin = std::to_string(time(nullptr));
    for (int pc = 1; pc <= 4; ++pc) unlink((dir(pc) + "/trace.log").c_str());
  }
  std::string m_origin;
  pid_t m_master = -1;
};

TEST_F(Harness, IdentityUnderEachPlatform) {
  for (const char *platform : {"NT", "95", "Win32s"})
    EXPECT_EQ(wait(start(1, "identity", {{"K_PLATFORM", platform}})), 0) << platform;
}

TEST_F(Harness, InitOnlyThenMaster) { EXPECT_EQ(wait(start(1, "modes")), 0); }

TEST_F(Harness, DiscoveryGathersTheMasterOnce) {
  std::string port = startMaster();
  ASSERT_FALSE(port.empty());
  EXPECT_EQ(wait(start(1, "gather", {{"K_MASTER_PORT", port}})), 0) << trace(1);
  EXPECT_EQ(stopMaster(), 0);
  std::string t = trace(2);
  EXPECT_NE(t.find("test: discovery id 1 from 10.77.0.11"), std::string::npos) << t;
  std::string g = trace(1);
  EXPECT_NE(g.find("Added master"), std::string::npos);
  EXPECT_NE(g.find("Received async UDP response"), std::string::npos);
}

TEST_F(Harness, DatagramsWithAnotherSenderOrCutShortAreDropped) {
  std::string port = startMaster();
  ASSERT_FALSE(port.empty());
  EXPECT_EQ(wait(start(1, "forge", {{"K_MASTER_PORT", port}})), 0);
  usleep(500000);
  EXPECT_EQ(stopMaster(), 0);
  std::string t = trace(2);
  EXPECT_NE(t.find("Dropped datagram from 10.77.0.11 claiming sender 10.77.0.99"), std::string::npos) << t;
  EXPECT_EQ(t.find("test: discovery id 4242"), std::string::npos);
  EXPECT_EQ(t.find("test: discovery id 4244"), std::string::npos);
  EXPECT_NE(t.find("test: discovery id 4343 from 10.77.0.11"), std::string::npos) << t;
}

TEST_F(Harness, DispatchOrderOverHandlerResults) {
  std::string port = startMaster();
  ASSERT_FALSE(port.empty());
  EXPECT_EQ(wait(start(1, "dispatch", {{"K_MASTER_PORT", port}})), 0);
  EXPECT_EQ(stopMaster(), 0);
}

TEST_F(Harness, DefaultHandlerAnswers) {
  std::string port = startMaster();
  ASSERT_FALSE(port.empty());
  EXPECT_EQ(wait(start(1, "default", {{"K_MASTER_PORT", port}})), 0);
  EXPECT_EQ(stopMaster(), 0);  // the sink refused the shutdown: still running
  EXPECT_NE(trace(2).find("Received shutdown message from"), std::string::npos);
}

TEST_F(Harness, ShutdownWithTheSinksConsentEndsTheNode) {
  std::string port = startMaster({{"K_MASTER_CONSENT", "1"}});
  ASSERT_FALSE(port.empty());
  EXPECT_EQ(wait(start(1, "shutdown", {{"K_MASTER_PORT", port}})), 0);
  EXPECT_EQ(wait(m_master, 30), 3);
}

TEST_F(Harness, UnadmittedSendersAreRefused) {
  std::string port = startMaster({{"K_MASTER_NARROW", "1"}});
  ASSERT_FALSE(port.empty());
  EXPECT_EQ(wait(start(1, "deny", {{"K_MASTER_PORT", port}})), 0);
  EXPECT_EQ(wait(start(3, "admitted", {{"K_MASTER_PORT", port}})), 0);
  EXPECT_EQ(wait(start(4, "admitted", {{"K_MASTER_PORT", port}})), 0);
  EXPECT_EQ(stopMaster(), 0);
  EXPECT_NE(trace(2).find("sender not admitted"), std::string::npos);
}

// Runs under the harness (re-executing this program through it), or as a
// PC's process when the harness starts one with a role.
const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_NODE_ROLE");
  if (!role.empty()) {
    fflush(stdout);
    _exit(role == "master" ? runMaster() : runClient(role));
  }
  netns::reexecInside(4);
  return 0;
}();

}  // namespace
