// Endpoints on PCs of their own (network namespaces made by scripts/netns):
// discovery and its answers, the sender check of datagrams, the dispatch
// order, the default handler and the refusal of unadmitted senders.
#include <windows.h>
#include <winsock.h>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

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
  // tagZDCDPPATH: size and version words, then the path.
  ULONG words[2] = {264, 0x00010000UL};
  memcpy(h + 1, words, sizeof words);
  strcpy(reinterpret_cast<char *>(h + 1) + 8, cdp);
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
    if (m_who == 3 && h->msgType == ZD_MSG_REQUEST && h->dataType == 77) throw std::runtime_error("handler fault");
    if (m_who == 3 && h->dataType == 202) {
      // How many descriptors this process holds.
      unsigned long fds = 0;
      for (auto it = std::filesystem::directory_iterator("/proc/self/fd"); it != std::filesystem::directory_iterator();
           ++it)
        ++fds;
      tagZDNODEID sender = h->sender;
      short rc = comms->sendAck(connection, &sender, ZD_MSG_REPLY, 202, 0, 0, fds, 0);
      return rc == 0 ? ZD_ERR_PROCESSED : rc;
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

// Real milliseconds, whatever the process clock's scale.
double realMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// A node-information request to the master, in real milliseconds; -1 when
// it was not answered.
double timedNodeInfo(CZdComms &ep) {
  double start = realMs();
  Reply r = request(ep, ZD_MSG_REQUEST, 3, 1);
  if (r.rc != 0 || r.type != ZD_MSG_REPLY || r.data != 3) return -1;
  return realMs() - start;
}

// A header in wire order.
ZDMSGHDR wireHeader(CZdComms &ep, BYTE type, BYTE data, USHORT id, USHORT sequence = 0) {
  ZDMSGHDR h;
  memset(&h, 0, sizeof h);
  h.version = ZD_MSG_VERSION;
  h.headerSize = h.totalSize = h.totalSizeCopy = ZD_MSG_HDR_SIZE;
  h.msgType = type;
  h.dataType = data;
  h.msgId = id;
  h.sequence = sequence;
  ep.nodeInfo().setNodeID(&h.sender);
  zdConvertMsgHdr(&h, zdSwap16, zdSwap32);
  return h;
}

// A UDP datagram to port 4747 of the master whose source address is
// another PC's (a raw socket: the IP header is ours).
bool sendForged(ULONG source, const ZDMSGHDR &payload) {
  struct {
    BYTE verIhl, tos;
    USHORT totalLength, id, fragment;
    BYTE ttl, protocol;
    USHORT checksum;
    ULONG source, destination;
    USHORT srcPort, dstPort, udpLength, udpChecksum;
    ZDMSGHDR hdr;
  } __attribute__((packed)) p;
  memset(&p, 0, sizeof p);
  p.verIhl = 0x45;
  p.ttl = 64;
  p.protocol = 17;
  p.source = zdSwap32(source);
  p.destination = zdSwap32(pcAddress(2));
  p.srcPort = zdSwap16(40000);
  p.dstPort = zdSwap16(ZD_UDP_PORT);
  p.udpLength = zdSwap16(USHORT(8 + sizeof p.hdr));
  p.hdr = payload;
  long fd = syscall(SYS_socket, 2 /* AF_INET */, 3 /* SOCK_RAW */, 255 /* IPPROTO_RAW */);
  if (fd < 0) return false;
  sockaddr_in to;
  memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = zdSwap32(pcAddress(2));
  long n = syscall(SYS_sendto, fd, &p, sizeof p, 0, &to, sizeof to);
  close(int(fd));
  return n == long(sizeof p);
}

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
    // A chunk that is not a message's last is dropped at once.
    ZDMSGHDR first = h;
    first.msgId = 4444;
    first.sequence = 1;
    zdConvertMsgHdr(&first, zdSwap16, zdSwap32);
    NETNS_CHECK(send(s, reinterpret_cast<const char *>(&first), sizeof first, 0) == int(sizeof first), "send first");
    closesocket(s);
    // A broadcast goes out as one datagram or not at all.
    std::vector<BYTE> records(40 * 1000, 0x42);
    NETNS_CHECK(ep.udpBroadcast(0, 4545, records.data(), 1000, 40, kBroadcast) == ZD_ERR_INVALID_ARGS, "40 records");
    NETNS_CHECK(ep.udpBroadcast(0, 4546, records.data(), 1000, 10, kBroadcast) == 0, "10 records");
    Sleep(2000);
  } else if (role == "dispatch") {
    // Row -> handlers called (newest first, 4 the sink) and what the sender
    // sees; row 7 wants no reply and goes down the list, never to the sink.
    struct Want {
      int row;
      unsigned long calls;
      short rc;
      int result;
    } wants[] = {{1, 3214, 0, ZD_RC_NO_HANDLER}, {2, 32, ZD_ERR_HUNG_UP, 0}, {3, 32, ZD_ERR_HUNG_UP, 0},
                 {4, 3, 0, 0},                   {5, 3, ZD_ERR_HUNG_UP, 0},  {6, 3214, ZD_ERR_HUNG_UP, 0},
                 {7, 321, 0, 0}};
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
  } else if (role == "idle") {
    // 300 connections that send nothing and 5 that send part of a header.
    std::vector<SOCKET> held;
    tagZDNODEID node;
    memset(&node, 0, sizeof node);
    node.ipAddress = pcAddress(2);
    node.port = USHORT(atoi(env("K_MASTER_PORT").c_str()));
    for (int i = 0; i < 305; ++i) {
      // The master's accept queue holds one connection: on a busy machine
      // a connect may time out and is made again.
      void *conn = nullptr;
      for (int attempt = 0; attempt < 5 && ep.beginConn(&conn, &node) != 0; ++attempt) {
      }
      if (!conn) continue;
      PZDCONN c = static_cast<PZDCONN>(conn);
      if (i >= 300) {
        ZDMSGHDR part = wireHeader(ep, ZD_MSG_REQUEST, 3, 0);
        send(c->socket, reinterpret_cast<const char *>(&part), 600, 0);
      }
      held.push_back(c->socket);
      free(c);
    }
    NETNS_CHECK(held.size() == 305, "%zu connections made", held.size());
    std::ofstream("held") << held.size() << "\n";
    for (int i = 0; i < 600 && !exists("release"); ++i) usleep(100000);
    for (SOCKET s : held) closesocket(s);
  } else if (role == "asker") {
    for (int i = 0; i < 3; ++i) {
      double ms = timedNodeInfo(ep);
      NETNS_CHECK(ms >= 0 && ms < 1000, "node information took %.0f ms", ms);
    }
  } else if (role == "attack") {
    // A shutdown datagram whose source is forged to PC1's address, which
    // the master admits.
    CZdNodeInfo own = ep.nodeInfo();
    ep.nodeInfo().setIpAddress(pcAddress(1));
    NETNS_CHECK(sendForged(pcAddress(1), wireHeader(ep, ZD_MSG_COMMAND, 1, 0)), "forged datagram sent");
    ep.nodeInfo() = own;
    // A port whose accept queue is full, named by a discovery datagram.
    SOCKET full = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    int len = sizeof a;
    bind(full, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(full, 0);
    getsockname(full, reinterpret_cast<sockaddr *>(&a), &len);
    // With a backlog of 0 one connection fills the queue.
    std::vector<SOCKET> queued;
    for (int i = 0; i < 1; ++i) {
      SOCKET q = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in to = a;
      to.sin_addr.s_addr = ULONG(htonl(ep.nodeInfo().ipAddress()));
      NETNS_CHECK(connect(q, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0, "fill the queue");
      queued.push_back(q);
    }
    SOCKET u = socket(AF_INET, SOCK_DGRAM, 0);
    BOOL yes = TRUE;
    setsockopt(u, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&yes), sizeof yes);
    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(ZD_UDP_PORT);
    to.sin_addr.s_addr = ULONG(htonl(kBroadcast));
    ::connect(u, reinterpret_cast<sockaddr *>(&to), sizeof to);
    ep.nodeInfo().setPort(ntohs(a.sin_port));
    ZDMSGHDR trap = wireHeader(ep, ZD_MSG_DISCOVERY, 0, 4747);
    NETNS_CHECK(send(u, reinterpret_cast<const char *>(&trap), sizeof trap, 0) == int(sizeof trap), "send trap");
    // Then, until told to stop: 300 junk datagrams a second, and a chunk
    // that is not a message's last every 2.5 seconds.
    ZDMSGHDR partial = wireHeader(ep, ZD_MSG_DISCOVERY, 0, 4848, 1);
    char junk[64];
    memset(junk, 0x7F, sizeof junk);
    std::ofstream("attacking") << "\n";
    double next = 0;
    for (int i = 0; !exists("stop-attack") && i < 300 * 60; ++i) {
      send(u, junk, sizeof junk, 0);
      if (realMs() >= next) {
        send(u, reinterpret_cast<const char *>(&partial), sizeof partial, 0);
        next = realMs() + 2500;
      }
      usleep(3333);
    }
    closesocket(u);
    for (SOCKET q : queued) closesocket(q);
    closesocket(full);
  } else if (role == "busy") {
    // While PC4 attacks: discovery is answered and stream requests are quick.
    CZdMasterCDPs list;
    short rc = ep.gatherMasters(&list, kBroadcast);
    NETNS_CHECK(rc == 0 && list.GetCount() == 1, "gatherMasters %d, %d masters", rc, list.GetCount());
    if (list.GetCount() >= 1) NETNS_CHECK(strcmp(list.GetHead()->cdp(), "\\\\PC2\\CDP") == 0, "cdp %s", list.GetHead()->cdp());
    for (int i = 0; i < 3; ++i) {
      double ms = timedNodeInfo(ep);
      NETNS_CHECK(ms >= 0 && ms < 500, "node information took %.0f ms", ms);
    }
  } else if (role == "throw") {
    Reply before = request(ep, ZD_MSG_REQUEST, 202, 1);
    NETNS_CHECK(before.rc == 0 && before.param2 > 0, "descriptor count rc %d", before.rc);
    double start = realMs();
    Reply r = request(ep, ZD_MSG_REQUEST, 77, 1);
    double ms = realMs() - start;
    NETNS_CHECK(r.rc == ZD_ERR_HUNG_UP, "a throwing handler's asker got %d", r.rc);
    NETNS_CHECK(ms < 1000, "the connection closed after %.0f ms", ms);
    Reply after;
    for (int i = 0; i < 20; ++i) {
      after = request(ep, ZD_MSG_REQUEST, 202, 1);
      if (after.rc == 0 && after.param2 == before.param2) break;
      usleep(100000);
    }
    NETNS_CHECK(after.rc == 0 && after.param2 == before.param2, "descriptors %lu before, %lu after", before.param2,
                after.param2);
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
  EXPECT_NE(t.find("Dropped datagram from 10.77.0.11: chunk 1 is not a message's last"), std::string::npos);
  EXPECT_EQ(t.find("test: discovery id 4444"), std::string::npos);
  EXPECT_EQ(t.find("test: discovery id 4545"), std::string::npos);
  EXPECT_NE(t.find("test: discovery id 4546 from 10.77.0.11"), std::string::npos);
}

TEST_F(Harness, IdleAndHalfSentConnectionsHoldUpNobody) {
  std::string port = startMaster();
  ASSERT_FALSE(port.empty());
  unlink((dir(1) + "/held").c_str());
  unlink((dir(1) + "/release").c_str());
  pid_t idle = start(1, "idle", {{"K_MASTER_PORT", port}});
  for (int i = 0; i < 300 && !exists(dir(1) + "/held"); ++i) usleep(100000);
  EXPECT_EQ(wait(start(3, "asker", {{"K_MASTER_PORT", port}})), 0);
  std::ofstream(dir(1) + "/release") << "\n";
  EXPECT_EQ(wait(idle), 0);
  EXPECT_EQ(stopMaster(), 0);
  EXPECT_NE(trace(2).find("Refused connection from 10.77.0.11"), std::string::npos);
  if (HasFailure()) std::ofstream("/tmp/w25idle_master.log") << trace(2);
}

TEST_F(Harness, ForgedFloodedAndTrappedDatagramsDenyNothing) {
  std::string port = startMaster({{"K_MASTER_CONSENT", "1"}});
  ASSERT_FALSE(port.empty());
  unlink((dir(4) + "/attacking").c_str());
  unlink((dir(4) + "/stop-attack").c_str());
  pid_t attack = start(4, "attack", {{"K_MASTER_PORT", port}});
  for (int i = 0; i < 300 && !exists(dir(4) + "/attacking"); ++i) usleep(100000);
  usleep(500000);
  EXPECT_EQ(wait(start(3, "busy", {{"K_MASTER_PORT", port}})), 0);
  std::ofstream(dir(4) + "/stop-attack") << "\n";
  EXPECT_EQ(wait(attack), 0);
  EXPECT_EQ(stopMaster(), 0);  // not ended by the forged shutdown
  std::string t = trace(2);
  EXPECT_NE(t.find("Dropped MsgType 3; DataType 1 datagram from 10.77.0.11"), std::string::npos);
  EXPECT_NE(t.find("test: discovery id 4747 from 10.77.0.14"), std::string::npos);
  EXPECT_NE(t.find("chunk 1 is not a message's last"), std::string::npos);
}

TEST_F(Harness, AThrowingHandlerClosesItsConnectionAndLeavesNothing) {
  std::string port = startMaster({{"K_MASTER_EXIT", "1"}});
  ASSERT_FALSE(port.empty());
  EXPECT_EQ(wait(start(1, "throw", {{"K_MASTER_PORT", port}})), 0);
  EXPECT_EQ(stopMaster(), 0);
  std::string t = trace(2);
  EXPECT_NE(t.find("Caught an access violation from thread"), std::string::npos);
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
    // A master asked to exit normally lets a sanitizer's leak check run.
    if (role == "master" && env("K_MASTER_EXIT") == "1") exit(runMaster());
    _exit(role == "master" ? runMaster() : runClient(role));
  }
  netns::reexecInside(4);
  return 0;
}();

}  // namespace
