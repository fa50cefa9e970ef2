// Node, segment and command messages: record layouts, and each request
// class against a peer on a socket that records what arrives and answers
// with a prepared reply.
#include <windows.h>
#include <winsock.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zdmsgnode.h"

namespace {

const bool g_env = [] {
  static char dir[] = "/tmp/zdmsgnode_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  return true;
}();

template <class R>
const BYTE *bytes(const R &r) {
  return reinterpret_cast<const BYTE *>(&r);
}
ULONG u32At(const BYTE *p, size_t at) {
  ULONG v;
  memcpy(&v, p + at, 4);
  return v;
}
USHORT u16At(const BYTE *p, size_t at) {
  USHORT v;
  memcpy(&v, p + at, 2);
  return v;
}

TEST(ZdMsgNode, RecordLayouts) {
  tagZDNODELIST n;
  memset(&n, 0, sizeof n);
  n.size = sizeof n;
  n.version = ZD_RECORD_VERSION;
  strcpy(n.domainName, "D");
  strcpy(n.userName, "U");
  strcpy(n.hostName, "H");
  strcpy(n.cdp, "\\\\PC1\\C\\CDP");
  memcpy(n.macAddress, "\x01\x02\x03\x04\x05\x06", 6);
  n.port = 0x1234;
  n.ipAddress = 0x0A4D000BUL;
  n.isMaster = 1;
  n.isActive = -1;
  n.osVer = 0x01020304;
  const BYTE *b = bytes(n);
  EXPECT_EQ(u32At(b, 0), 1056u);
  EXPECT_EQ(u32At(b, 4), 0x00010000u);
  EXPECT_EQ(b[8], 'D');
  EXPECT_EQ(b[264], 'U');
  EXPECT_EQ(b[520], 'H');
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(b + 776)), "\\\\PC1\\C\\CDP");
  EXPECT_EQ(0, memcmp(b + 1032, "\x01\x02\x03\x04\x05\x06", 6));
  EXPECT_EQ(b[1038], 0x34);  // little-endian
  EXPECT_EQ(b[1039], 0x12);
  EXPECT_EQ(u32At(b, 1040), 0x0A4D000BUL);
  EXPECT_EQ(u16At(b, 1044), 1);
  EXPECT_EQ(u16At(b, 1046), 0xFFFF);
  EXPECT_EQ(u32At(b, 1048), 0x01020304u);

  tagZDWANSEGLIST w;
  memset(&w, 0, sizeof w);
  w.size = sizeof w;
  w.ipAddress = 0x0A0102FFUL;
  w.revisionNumber = 7;
  w.lastConnectTime = 0x11223344;
  w.noCDP = 1;
  w.isActive = 2;
  w.port = 0x5566;
  memcpy(w.macAddress, "\xAA\xBB\xCC\xDD\xEE\xFF", 6);
  b = bytes(w);
  const BYTE want[32] = {32, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x02, 0x01, 0x0A, 7, 0, 0, 0, 0x44, 0x33, 0x22, 0x11,
                         1, 0, 2, 0, 0x66, 0x55, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(0, memcmp(b, want, sizeof want));

  // Sizes and the first field of the other records.
  struct Layout {
    size_t size, field, at;
  } layouts[] = {
      {sizeof(tagZDWANGETMASTER), offsetof(tagZDWANGETMASTER, ipAddress), 468},
      {sizeof(tagZDWANGETMASTER), offsetof(tagZDWANGETMASTER, macAddress), 472},
      {sizeof(tagZDCDPPATH), offsetof(tagZDCDPPATH, path), 8},
      {sizeof(tagZDEXECPROG), offsetof(tagZDEXECPROG, arguments), 2056},
      {sizeof(tagZDCONNECTDB), offsetof(tagZDCONNECTDB, connect), 128},
  };
  size_t sizes[] = {484, 484, 264, 2568, 168};
  for (size_t i = 0; i < sizeof layouts / sizeof layouts[0]; ++i) {
    EXPECT_EQ(layouts[i].size, sizes[i]) << i;
    EXPECT_EQ(layouts[i].field, layouts[i].at) << i;
  }
}

TEST(ZdMsgNode, ReceivedTextsEndInsideTheirFieldAndChunk) {
  char field[8];
  memset(field, 'x', sizeof field);  // no NUL
  char out[32];
  zdFieldText(out, sizeof out, field, sizeof field);
  EXPECT_EQ(std::string(out), "xxxxxxxx");
  zdFieldText(out, 4, field, sizeof field);
  EXPECT_EQ(std::string(out), "xxx");

  PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE + 5);
  h->totalSize = ZD_MSG_HDR_SIZE + 5;
  h->recordCount = 1;
  memcpy(h + 1, "abcde", 5);  // a line without its NUL
  EXPECT_TRUE(zdChunkText(h, out, sizeof out));
  EXPECT_EQ(std::string(out), "abcde");
  h->recordCount = 0;
  EXPECT_FALSE(zdChunkText(h, out, sizeof out));
  EXPECT_EQ(out[0], 0);
  zdFreeChunk(h);

  char small[4];
  zdPutText(small, sizeof small, "longer");
  EXPECT_EQ(std::string(small), "lon");
  zdPutText(small, sizeof small, nullptr);
  EXPECT_EQ(small[0], 0);
}

TEST(ZdMsgNode, IdentityTextsAndDottedAddresses) {
  const std::pair<ULONG, const char *> addresses[] = {
      {0, "0.0.0.0"}, {0xFFFFFFFFUL, "255.255.255.255"}, {0x0A006409UL, "10.0.100.9"}, {0x01172DC7UL, "1.23.45.199"}};
  for (const auto &[ip, text] : addresses) {
    EXPECT_STREQ(CZdNodeInfo::ipAddress(ip), text);
    EXPECT_STREQ(CZdNodeInfo::subnetMask(ip), text);
    EXPECT_EQ(CZdNodeInfo::ipAddress(text), ip);
  }
  // Made from an identity or another object, every text is set.
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  strcpy(id.userName, "ann");
  memset(id.hostName, 'h', sizeof id.hostName);  // no NUL
  CZdNodeInfo fromId(id);
  EXPECT_STREQ(fromId.userName(), "ann");
  EXPECT_EQ(std::string(fromId.hostName()), std::string(sizeof id.hostName, 'h'));
  EXPECT_STREQ(fromId.domainName(), "");
  CZdNodeInfo copy(fromId);
  EXPECT_STREQ(copy.userName(), "ann");
  EXPECT_STREQ(copy.domainName(), "");
  CZdNodeInfo fresh;
  CZdNodeInfo copyOfFresh(fresh);
  EXPECT_STREQ(copyOfFresh.hostName(), "");
}

// ---------------------------------------------------------- the peer

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
};

bool readAll(SOCKET s, BYTE *buf, int n) {
  for (int got = 0; got < n;) {
    int r = recv(s, reinterpret_cast<char *>(buf + got), n - got, 0);
    if (r <= 0) return false;
    got += r;
  }
  return true;
}

// Accepts one connection, keeps the chunk that arrives (host order) and
// answers with the prepared reply (none when it is empty).
class Peer {
 public:
  Peer() {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
    int len = sizeof a;
    getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    listen(m_listen, 4);
    memset(&node, 0, sizeof node);
    node.ipAddress = INADDR_LOOPBACK;
    node.port = ntohs(a.sin_port);
    strcpy(node.hostName, "PEER");
  }
  ~Peer() {
    if (m_thread.joinable()) m_thread.join();
    closesocket(m_listen);
  }
  // The reply: a header (host order) and its records.
  void answer(BYTE type, BYTE data, SHORT result, const void *records = nullptr, USHORT size = 0,
              USHORT count = 0) {
    m_reply.assign(ZD_MSG_HDR_SIZE + size_t(size) * count, 0);
    PZDMSGHDR h = reinterpret_cast<PZDMSGHDR>(m_reply.data());
    h->version = ZD_MSG_VERSION;
    h->headerSize = ZD_MSG_HDR_SIZE;
    h->totalSize = h->totalSizeCopy = USHORT(m_reply.size());
    h->msgType = type;
    h->dataType = data;
    h->result = result;
    h->recordCount = count;
    h->recordSize = size;
    h->param1 = 0xAABBCCDDUL;
    h->param2 = 1017;
    h->sender = node;
    h->sender.ipAddress = INADDR_LOOPBACK;
    strcpy(h->sender.userName, "peeruser");
    memcpy(h->sender.macAddress, "\x02\x00\x00\x00\x00\x09", 6);
    h->sender.subnetMask = 0xFF000000UL;
    if (records) memcpy(h + 1, records, size_t(size) * count);
    zdConvertMsgHdr(h, zdSwap16, zdSwap32);
  }
  void start() {
    m_thread = std::thread([this] {
      SOCKET c = accept(m_listen, nullptr, nullptr);
      if (c == INVALID_SOCKET) return;
      std::vector<BYTE> in(ZD_MSG_HDR_SIZE);
      if (readAll(c, in.data(), ZD_MSG_HDR_SIZE)) {
        zdConvertMsgHdr(reinterpret_cast<PZDMSGHDR>(in.data()), zdSwap16, zdSwap32);
        USHORT total = reinterpret_cast<PZDMSGHDR>(in.data())->totalSize;
        if (total > ZD_MSG_HDR_SIZE) {
          in.resize(total);
          readAll(c, in.data() + ZD_MSG_HDR_SIZE, total - ZD_MSG_HDR_SIZE);
        }
        received = in;
        if (!m_reply.empty()) send(c, reinterpret_cast<const char *>(m_reply.data()), int(m_reply.size()), 0);
      }
      BYTE rest[64];
      while (recv(c, reinterpret_cast<char *>(rest), sizeof rest, 0) > 0) {
      }
      closesocket(c);
    });
  }
  void join() {
    if (m_thread.joinable()) m_thread.join();
  }
  PZDMSGHDR got() { return received.size() >= ZD_MSG_HDR_SIZE ? reinterpret_cast<PZDMSGHDR>(received.data()) : nullptr; }
  const BYTE *record() { return received.data() + ZD_MSG_HDR_SIZE; }

  tagZDNODEID node;
  std::vector<BYTE> received;

 private:
  SOCKET m_listen;
  std::vector<BYTE> m_reply;
  std::thread m_thread;
};

class ZdMsgNodeRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sink = new Sink;
    ep = new CZdComms(sink);
    ASSERT_EQ(ep->init(ZD_ROLE_CONSOLE), 0);
  }
  static void TearDownTestSuite() {
    ep->shutdown();
    delete ep;
    delete sink;
  }
  static Sink *sink;
  static CZdComms *ep;
};
Sink *ZdMsgNodeRun::sink;
CZdComms *ZdMsgNodeRun::ep;

TEST_F(ZdMsgNodeRun, EachRequestSendsItsTypesAndRecord) {
  struct Case {
    const char *name;
    BYTE type, data;
    USHORT recordBytes;
    ULONG param1;
  } cases[] = {
      {"node list", 1, 31, 0, 0},    {"masters", 1, 60, 0, 0},      {"verify", 1, 101, 0, 0},
      {"segments", 1, 102, 0, 0},    {"cdp", 1, 5, 0, 0},           {"shutdown", 3, 1, 0, 0},
      {"shutdown sys", 3, 35, 0, 0}, {"kill", 3, 116, 0, 4242},     {"exec", 3, 34, 2568, 0},
      {"connect", 3, 36, 168, 0},    {"chat open", 1, 32, 0, 0},    {"chat end", 3, 32, 0, 0},
      {"chat line", 0, 32, 6, 0},    {"broadcast", 0, 33, 8, 0},
  };
  for (const Case &c : cases) {
    Peer peer;
    peer.answer(c.type == 1 ? ZD_MSG_REPLY : ZD_MSG_ACK, c.data, 3);
    peer.start();
    CZdMsgGetBase *m = nullptr;
    std::string n = c.name;
    if (n == "node list") m = new CZdMsgGetNodeList(ep, &peer.node);
    if (n == "masters") m = new CZdMsgGetPcMasters(ep, &peer.node);
    if (n == "verify") m = new CZdMsgGetNodeVerify(ep, &peer.node);
    if (n == "segments") m = new CZdMsgGetWanSegList(ep, &peer.node);
    if (n == "cdp") m = new CZdMsgGetCDP(ep, &peer.node);
    if (n == "shutdown") m = new CZdMsgShutdown(ep, &peer.node);
    if (n == "shutdown sys") m = new CZdMsgShutdownSys(ep, &peer.node);
    if (n == "kill") m = new CZdMsgKillProcess(ep, &peer.node, 4242);
    if (n == "exec") m = new CZdMsgExecProg(ep, &peer.node, "/tmp", nullptr, "-x y");
    if (n == "connect") m = new CZdMsgConnectDB(ep, &peer.node, "scott", "tiger", nullptr, "db:5432/k");
    if (n == "chat open") m = new CZdMsgGetChat(ep, &peer.node, 0);
    if (n == "chat end") m = new CZdMsgGetChat(ep, &peer.node, 1);
    if (n == "chat line") m = new CZdMsgGetChat(ep, &peer.node, "hello");
    if (n == "broadcast") m = new CZdMsgGetBroadcast(ep, &peer.node, "all PCs");
    ASSERT_NE(m, nullptr) << n;
    EXPECT_EQ(m->run(), 3) << n;  // the answer's result code
    delete m;
    PZDMSGHDR h = peer.got();
    ASSERT_NE(h, nullptr) << n;
    EXPECT_EQ(h->msgType, c.type) << n;
    EXPECT_EQ(h->dataType, c.data) << n;
    EXPECT_EQ(h->replyWanted, 1) << n;
    EXPECT_EQ(h->param1, c.param1) << n;
    EXPECT_EQ(h->totalSize, ZD_MSG_HDR_SIZE + c.recordBytes) << n;
    bool chat = c.data == 32 || c.data == 33;
    EXPECT_EQ(h->recordCount, (c.recordBytes || chat) ? 1 : 0) << n;
    if (c.type == 0) {
      EXPECT_EQ(h->recordSize, c.recordBytes) << n;
    }
    if (c.recordBytes >= 8 && !chat) {
      EXPECT_EQ(u32At(peer.record(), 0), c.recordBytes) << n;
      EXPECT_EQ(u32At(peer.record(), 4), ZD_RECORD_VERSION) << n;
    }
    const char *text = reinterpret_cast<const char *>(peer.record());
    if (n == "chat line") {
      EXPECT_EQ(std::string(text, 6), std::string("hello\0", 6));
    }
    if (n == "broadcast") {
      EXPECT_EQ(std::string(text, 8), std::string("all PCs\0", 8));
    }
    if (n == "exec") {
      const tagZDEXECPROG *r = reinterpret_cast<const tagZDEXECPROG *>(peer.record());
      EXPECT_EQ(std::string(r->directory), "/tmp");
      EXPECT_EQ(r->program[0], 0);  // null is empty
      EXPECT_EQ(std::string(r->arguments), "-x y");
    }
    if (n == "connect") {
      const tagZDCONNECTDB *r = reinterpret_cast<const tagZDCONNECTDB *>(peer.record());
      EXPECT_EQ(std::string(r->userName), "scott");
      EXPECT_EQ(std::string(r->password), "tiger");
      EXPECT_EQ(r->dbName[0], 0);
      EXPECT_EQ(std::string(r->connect), "db:5432/k");
    }
  }
}

TEST_F(ZdMsgNodeRun, SegmentMasterQueryCarriesItsRecordAndReturnsTheLookupsResult) {
  tagZDWANGETMASTER q;
  memset(&q, 0x5A, sizeof q);  // size and version are the class's to write
  q.ipAddress = 0x0A0102FFUL;
  memcpy(q.macAddress, "\x02\x11\x22\x33\x44\x55", 6);
  tagZDWANGETMASTER answer = q;
  answer.size = sizeof answer;
  answer.version = ZD_RECORD_VERSION;
  memset(&answer.master, 0, sizeof answer.master);
  answer.master.ipAddress = 0x0A010207UL;
  strcpy(answer.master.hostName, "MASTER");
  Peer peer;
  peer.answer(ZD_MSG_REPLY, ZD_DT_WANMASTER, -19, &answer, sizeof answer, 1);
  peer.start();
  CZdMsgGetWanMaster m(ep, &peer.node, &q);
  EXPECT_EQ(m.run(), -19);
  PZDMSGHDR h = peer.got();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->msgType, ZD_MSG_REQUEST);
  EXPECT_EQ(h->dataType, ZD_DT_WANMASTER);
  EXPECT_EQ(h->totalSize, ZD_MSG_HDR_SIZE + 484);
  const tagZDWANGETMASTER *sent = reinterpret_cast<const tagZDWANGETMASTER *>(peer.record());
  EXPECT_EQ(sent->size, 484u);
  EXPECT_EQ(sent->version, ZD_RECORD_VERSION);
  EXPECT_EQ(sent->ipAddress, q.ipAddress);
  EXPECT_EQ(0, memcmp(sent->macAddress, q.macAddress, 6));
  tagZDWANGETMASTER back;
  ASSERT_EQ(m.next(&back, 1), 0);
  EXPECT_EQ(back.master.ipAddress, 0x0A010207UL);
  EXPECT_EQ(std::string(back.master.hostName), "MASTER");
  EXPECT_EQ(m.next(&back, 1), ZD_ERR_NO_DATA);
}

TEST_F(ZdMsgNodeRun, NodeinfoTakesTheAnsweringNodesIdentity) {
  Peer peer;
  peer.answer(ZD_MSG_REPLY, ZD_DT_NODEINFO, 0);
  peer.start();
  tagZDNODEID who;
  memset(&who, 0, sizeof who);
  who.ipAddress = INADDR_LOOPBACK;
  who.port = peer.node.port;
  CZdMsgNodeinfo m(ep, &who);
  EXPECT_EQ(m.run(), 0);
  EXPECT_EQ(std::string(who.userName), "peeruser");
  EXPECT_EQ(std::string(who.hostName), "PEER");
  EXPECT_EQ(0, memcmp(who.macAddress, "\x02\x00\x00\x00\x00\x09", 6));
  EXPECT_EQ(who.subnetMask, 0xFF000000UL);
  EXPECT_EQ(who.port, peer.node.port);
}

TEST_F(ZdMsgNodeRun, ChatAndBroadcastAnswersAreOneHeader) {
  for (BYTE data : {BYTE(ZD_DT_CHAT), BYTE(ZD_DT_BROADCAST)}) {
    Peer peer;  // answers nothing
    peer.start();
    void *conn = nullptr;
    ASSERT_EQ(ep->beginConn(&conn, &peer.node), 0);
    CZdMsgSendChat *m = data == ZD_DT_CHAT ? new CZdMsgSendChat(ep, &peer.node, -24, conn)
                                           : new CZdMsgSendBroadcast(ep, &peer.node, -24, conn);
    m->setMsgID(77);
    EXPECT_EQ(m->run(), 0);
    EXPECT_EQ(m->conn(), conn);  // a handed-in connection stays open
    delete m;
    ep->endConn(&conn);
    peer.join();
    PZDMSGHDR h = peer.got();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(peer.received.size(), size_t(ZD_MSG_HDR_SIZE));
    EXPECT_EQ(h->totalSize, ZD_MSG_HDR_SIZE);
    EXPECT_EQ(h->msgType, ZD_MSG_REPLY);
    EXPECT_EQ(h->dataType, data);
    EXPECT_EQ(h->result, -24);
    EXPECT_EQ(h->msgId, 77);
    EXPECT_EQ(h->recordCount, 0);
    EXPECT_EQ(h->recordSize, 0);
    EXPECT_EQ(std::string(h->recipient.hostName), "PEER");
  }
}

}  // namespace
