// Framed transport over real loopback connections: chunk sequences, sender
// header sizes, refused chunks, the send deadline, connections and identity.
// Runs on a PC of the harness (an endpoint resolves its own names).
#include <windows.h>
#include <winsock.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <atomic>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zdcomms.h"

#include "../../testsupport/netns_child.h"

namespace {

// Ten times faster clock: the 30-second send deadline passes in 3 seconds.
// Set before the process reads its clock; then this program re-runs itself
// on PC1 of the harness, whose folder is its machine folder.
const bool g_env = [] {
  setenv("K_CLOCK_SCALE", "10", 1);
  netns::reexecInside(1, 1);
  return true;
}();

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int level, const char *, int, const char *text) override {
    std::lock_guard<std::mutex> g(m);
    lines.push_back(std::to_string(level) + " " + text);
    return 0;
  }
  bool saw(const std::string &part) {
    std::lock_guard<std::mutex> g(m);
    for (auto &l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::mutex m;
  std::vector<std::string> lines;
};

struct Pair {
  SOCKET a = INVALID_SOCKET, b = INVALID_SOCKET;
  ZDCONN ca{}, cb{};
  ~Pair() {
    if (a != INVALID_SOCKET) closesocket(a);
    if (b != INVALID_SOCKET) closesocket(b);
  }
};

// A connected pair over loopback; rcvbuf shrinks the receiver's buffer
// before listen, sndbuf the sender's.
void makePair(Pair &p, int rcvbuf = 0, int sndbuf = 0) {
  SOCKET l = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(l, INVALID_SOCKET);
  if (rcvbuf) setsockopt(l, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&rcvbuf), sizeof rcvbuf);
  sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  int len = sizeof a;
  ASSERT_EQ(getsockname(l, reinterpret_cast<sockaddr *>(&a), &len), 0);
  ASSERT_EQ(listen(l, 1), 0);
  p.a = socket(AF_INET, SOCK_STREAM, 0);
  if (sndbuf) setsockopt(p.a, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&sndbuf), sizeof sndbuf);
  ASSERT_EQ(connect(p.a, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  p.b = accept(l, nullptr, nullptr);
  ASSERT_NE(p.b, INVALID_SOCKET);
  closesocket(l);
  u_long on = 1;
  ioctlsocket(p.a, FIONBIO, &on);
  ioctlsocket(p.b, FIONBIO, &on);
  p.ca.socket = p.a;
  p.cb.socket = p.b;
  p.cb.peerAddress = INADDR_LOOPBACK;
}

// Wire bytes of a chunk as a sender with a header of hdrSize bytes writes it.
std::vector<uint8_t> rawChunk(int hdrSize, int totalSize, int count, int size, int recordBytes, uint16_t seq = 0) {
  ZDMSGHDR h;
  memset(&h, 0, sizeof h);
  h.version = 0x0100;
  h.headerSize = USHORT(hdrSize);
  h.totalSize = USHORT(totalSize);
  h.totalSizeCopy = USHORT(totalSize);
  h.sequence = seq;
  h.recordCount = USHORT(count);
  h.recordSize = USHORT(size);
  h.msgType = 2;
  h.dataType = 9;
  h.sender.ipAddress = 0x0A000001;
  h.sender.port = 1000;
  strcpy(h.sender.hostName, "SENDER");
  zdConvertMsgHdr(&h, zdSwap16, zdSwap32);
  std::vector<uint8_t> out(reinterpret_cast<uint8_t *>(&h), reinterpret_cast<uint8_t *>(&h) + sizeof h);
  out.resize(size_t(hdrSize), 0xEE);  // cut, or padded with the sender's extra header bytes
  for (int i = 0; i < recordBytes; ++i) out.push_back(uint8_t(i));
  return out;
}

void writeAll(SOCKET s, const std::vector<uint8_t> &bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    int n = send(s, reinterpret_cast<const char *>(bytes.data() + off), int(bytes.size() - off), 0);
    if (n > 0) off += size_t(n);
    else Sleep(1);
  }
}

class ZdComms : public ::testing::Test {
 protected:
  static Sink *sink;
  static CZdComms *ep;
  static void SetUpTestSuite() {
    sink = new Sink;
    ep = new CZdComms(sink);
    ASSERT_EQ(ep->init(ZD_ROLE_INIT_ONLY), 0);
  }
  static void TearDownTestSuite() {
    ep->shutdown();
    delete ep;
    delete sink;
  }
  static PZDMSGHDR chunk(int records, int recordSize, USHORT seq) {
    PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE + size_t(records * recordSize));
    h->totalSize = USHORT(ZD_MSG_HDR_SIZE + records * recordSize);
    h->recordCount = USHORT(records);
    h->recordSize = USHORT(recordSize);
    h->sequence = seq;
    h->msgType = 2;
    h->dataType = 9;
    BYTE *r = reinterpret_cast<BYTE *>(h + 1);
    for (int i = 0; i < records * recordSize; ++i) r[i] = BYTE(seq + i);
    return h;
  }
};
Sink *ZdComms::sink;
CZdComms *ZdComms::ep;

TEST_F(ZdComms, MessagesArriveWithTheirSequences) {
  Pair p;
  makePair(p);
  for (int chunks : {1, 3}) {
    CZdCommsMsgs out;
    for (int i = 0; i < chunks; ++i)
      out.add(new CZdCommsMsg(chunk(4, 16, chunks == 1 ? 0 : (i == chunks - 1 ? ZD_SEQ_LAST : USHORT(i + 1)))));
    ASSERT_EQ(ep->sendMsgs(&p.ca, &out), 0);
    // The sender's copy is back in host order with the fields sendMsg writes.
    PZDMSGHDR h = out[0]->msgHdr();
    EXPECT_EQ(h->version, ZD_MSG_VERSION);
    EXPECT_EQ(h->headerSize, ZD_MSG_HDR_SIZE);
    EXPECT_EQ(h->totalSizeCopy, h->totalSize);
    EXPECT_EQ(h->sender.port, ep->nodeInfo().port());
    EXPECT_STREQ(h->sender.hostName, ep->nodeInfo().hostName());

    CZdCommsMsgs in;
    ASSERT_EQ(ep->receiveMsgs(&p.cb, &in, 0), 0);
    ASSERT_EQ(in.count(), chunks);
    for (int i = 0; i < chunks; ++i) {
      PZDMSGHDR r = in[i]->msgHdr();
      USHORT want = chunks == 1 ? 0 : (i == chunks - 1 ? ZD_SEQ_LAST : USHORT(i + 1));
      EXPECT_EQ(r->sequence, want);
      EXPECT_EQ(r->totalSize, ZD_MSG_HDR_SIZE + 64);
      EXPECT_EQ(0, memcmp(r + 1, out[i]->msgHdr() + 1, 64));
      // The sender is the transport's peer; the port comes from the header.
      EXPECT_EQ(r->sender.ipAddress, INADDR_LOOPBACK);
      EXPECT_EQ(r->sender.port, ep->nodeInfo().port());
      EXPECT_EQ(r->sender.subnetMask, ep->nodeInfo().subnetMask());
    }
  }
}

TEST_F(ZdComms, ShorterAndLongerSenderHeadersAreAccepted) {
  for (int hdr : {1000, 1300}) {
    Pair p;
    makePair(p);
    writeAll(p.a, rawChunk(hdr, hdr + 16, 2, 8, 16));
    CZdCommsMsgs in;
    ASSERT_EQ(ep->receiveMsgs(&p.cb, &in, 0), 0) << hdr;
    ASSERT_EQ(in.count(), 1);
    PZDMSGHDR r = in[0]->msgHdr();
    EXPECT_EQ(r->totalSize, ZD_MSG_HDR_SIZE + 16);
    EXPECT_EQ(r->headerSize, ZD_MSG_HDR_SIZE);
    EXPECT_STREQ(r->sender.hostName, "SENDER");
    const BYTE *rec = reinterpret_cast<const BYTE *>(r + 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rec[i], i);
    if (hdr == 1000) {
      const BYTE *tail = reinterpret_cast<const BYTE *>(r) + 1000;
      for (int i = 0; i < 208; ++i) ASSERT_EQ(tail[i], 0) << i;
      EXPECT_TRUE(sink->saw("MsgHdr mismatch (2/9)!  1208 bytes req (1.0), 1000 bytes avail (1.0)"));
    } else {
      EXPECT_TRUE(sink->saw("Skipping 92 bytes"));
    }
  }
}

TEST_F(ZdComms, MalformedChunksAreRefusedWithoutReadingPastThem) {
  struct Case {
    const char *rule;
    int hdr, total, count, size, recordBytes;
  } cases[] = {
      {"header below 24", 23, 23, 0, 0, 0},
      {"header above 4096", 4097, 4200, 0, 0, 0},
      {"total below header", 1208, 1000, 0, 0, 0},
      {"total above 65000", 1208, 65001, 0, 0, 0},
      {"corrected total above 65535", 24, 64400, 0, 0, 0},
      {"records beyond the chunk", 1208, 1224, 3, 8, 16},
      {"record product overflow", 1208, 1224, 65535, 65535, 16},
  };
  for (const Case &c : cases) {
    Pair p;
    makePair(p);
    std::vector<uint8_t> bytes = rawChunk(c.hdr, c.total, c.count, c.size, c.recordBytes);
    // What a refused chunk leaves unread: the rest of its header (beyond the
    // local size) and its records, then a marker.
    size_t readable = size_t(c.hdr < ZD_MSG_HDR_SIZE ? c.hdr : ZD_MSG_HDR_SIZE);
    if (c.hdr < 24 || c.hdr > 4096) readable = 4;
    bytes.insert(bytes.end(), {'M', 'A', 'R', 'K'});
    writeAll(p.a, bytes);
    CZdCommsMsgs in;
    EXPECT_EQ(ep->receiveMsgs(&p.cb, &in, 0), ZD_ERR_HUNG_UP) << c.rule;
    EXPECT_EQ(in.count(), 0);
    std::vector<uint8_t> rest(bytes.size());
    size_t got = 0;
    for (int tries = 0; tries < 100 && got < bytes.size() - readable; ++tries) {
      int n = recv(p.b, reinterpret_cast<char *>(rest.data() + got), int(rest.size() - got), 0);
      if (n > 0) got += size_t(n);
      else Sleep(1);
    }
    ASSERT_EQ(got, bytes.size() - readable) << c.rule;
    EXPECT_EQ(0, memcmp(rest.data(), bytes.data() + readable, got)) << c.rule;
  }
}

TEST_F(ZdComms, MessagesOverTheCapsAreRefused) {
  Pair p;
  makePair(p);
  // 4096 chunks that do not end the message, then one more: refused.
  std::vector<uint8_t> one = rawChunk(1208, 1208, 0, 0, 0, 1);
  std::thread writer([&] {
    for (int i = 0; i <= ZD_MAX_MSG_CHUNKS; ++i) writeAll(p.a, one);
  });
  CZdCommsMsgs in;
  EXPECT_EQ(ep->receiveMsgs(&p.cb, &in, 0), ZD_ERR_HUNG_UP);
  EXPECT_EQ(in.count(), 0);
  EXPECT_TRUE(sink->saw("Refused message: more than 4096 chunks"));
  writer.join();
}

TEST_F(ZdComms, SendToAPeerThatNeverReadsFailsAtTheDeadline) {
  Pair p;
  makePair(p, 4096, 4096);
  CZdCommsMsgs out;
  for (int i = 0; i < 6; ++i) out.add(new CZdCommsMsg(chunk(1000, 60, i == 5 ? ZD_SEQ_LAST : USHORT(i + 1))));
  EXPECT_EQ(ep->sendMsgs(&p.ca, &out), ZD_ERR_SEND);
  EXPECT_EQ(ep->locusDepth(), 0);
}

// A reader that comes late, a writer that sends a chunk in pieces and a
// peer that sends more before its end: each message arrives whole, and the
// close ends at the peer's end without waiting out its second.
TEST_F(ZdComms, SlowReadersPiecewiseWritersAndClosesAfterThePeersEnd) {
  {
    Pair p;
    makePair(p, 4096, 4096);
    CZdCommsMsgs out;
    for (int i = 0; i < 3; ++i) out.add(new CZdCommsMsg(chunk(100, 60, i == 2 ? ZD_SEQ_LAST : USHORT(i + 1))));
    CZdCommsMsgs in;
    short got = -1;
    std::thread reader([&] {
      Sleep(300);  // the sender finds no room first
      Sink s;
      CZdComms copy(&s, ep);
      got = copy.receiveMsgs(&p.cb, &in, 0);
    });
    EXPECT_EQ(ep->sendMsgs(&p.ca, &out), 0);
    reader.join();
    ASSERT_EQ(got, 0);
    ASSERT_EQ(in.count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(in[i]->msgHdr()->totalSize, ZD_MSG_HDR_SIZE + 6000);
      EXPECT_EQ(0, memcmp(in[i]->msgHdr() + 1, out[i]->msgHdr() + 1, 6000)) << i;
    }
  }
  {
    Pair p;
    makePair(p);
    std::vector<uint8_t> bytes = rawChunk(ZD_MSG_HDR_SIZE, ZD_MSG_HDR_SIZE + 16, 2, 8, 16);
    std::thread writer([&] {
      for (size_t off : {size_t(0), size_t(2), size_t(700)}) {
        size_t end = off == 0 ? 2 : off == 2 ? 700 : bytes.size();
        writeAll(p.a, std::vector<uint8_t>(bytes.begin() + long(off), bytes.begin() + long(end)));
        Sleep(100);
      }
      writeAll(p.a, std::vector<uint8_t>(100, 'x'));
      shutdown(p.a, SD_SEND);
    });
    CZdCommsMsgs in;
    EXPECT_EQ(ep->receiveMsgs(&p.cb, &in, 0), 0);
    ASSERT_EQ(in.count(), 1);
    EXPECT_EQ(0, memcmp(in[0]->msgHdr() + 1, bytes.data() + ZD_MSG_HDR_SIZE, 16));
    writer.join();
    PZDCONN c = static_cast<PZDCONN>(calloc(1, sizeof(ZDCONN)));
    c->socket = p.b;
    p.b = INVALID_SOCKET;
    void *conn = c;
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(ep->endConn(&conn), 0);
    EXPECT_LT(GetTickCount64() - start, 900u);  // the drain waits up to a second
    EXPECT_EQ(conn, nullptr);
    char b;
    EXPECT_EQ(recv(p.a, &b, 1, 0), 0);  // our end reached the peer
  }
}

TEST_F(ZdComms, ConnectionsPingAndAcknowledgements) {
  void *none = nullptr;
  EXPECT_EQ(ep->endConn(nullptr), ZD_ERR_INVALID_ARGS);
  EXPECT_TRUE(sink->saw("NULL phConn detected."));
  EXPECT_EQ(ep->endConn(&none), ZD_ERR_INVALID_ARGS);

  // Nothing listens on a port that was just closed.
  SOCKET l = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a);
  int len = sizeof a;
  getsockname(l, reinterpret_cast<sockaddr *>(&a), &len);
  closesocket(l);
  tagZDNODEID node;
  memset(&node, 0, sizeof node);
  node.ipAddress = INADDR_LOOPBACK;
  node.port = ntohs(a.sin_port);
  EXPECT_EQ(ep->ping(&node), ZD_ERR_CONNECT);

  // The endpoint's own listener answers a ping from another endpoint.
  Sink other;
  CZdComms b(&other);
  ASSERT_EQ(b.init(ZD_ROLE_INIT_ONLY), 0);
  node.port = ep->nodeInfo().port();
  EXPECT_EQ(b.ping(&node), 0);
  b.shutdown();
}

TEST_F(ZdComms, InitAgainKeepsTheSockets) {
  SOCKET listen = ep->listenSocket();
  Sink s;
  CZdComms c(&s);
  ASSERT_EQ(c.init(ZD_ROLE_CONSOLE), 0);
  SOCKET mine = c.listenSocket();
  EXPECT_NE(mine, INVALID_SOCKET);
  EXPECT_EQ(c.init(ZD_ROLE_CONSOLE), 0);
  EXPECT_EQ(c.listenSocket(), mine);
  EXPECT_EQ(ep->listenSocket(), listen);
  EXPECT_TRUE(s.saw("Running as console"));
  c.shutdown();
}

TEST_F(ZdComms, MacAddressText) {
  Sink s;
  CZdComms c(&s);
  struct {
    const char *text;
    short rc;
  } cases[] = {{"00A0C9123456", 0}, {"00a0c9123456", ZD_ERR_INVALID_ARGS}, {"00A0C912345", ZD_ERR_INVALID_ARGS},
               {"00A0C91234567", ZD_ERR_INVALID_ARGS}, {"00A0C91234G6", ZD_ERR_INVALID_ARGS}};
  for (auto &k : cases) EXPECT_EQ(c.setMacAddress(k.text), k.rc) << k.text;
  BYTE mac[6];
  ASSERT_EQ(c.getMacAddress(mac, 6), 0);
  const BYTE want[6] = {0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56};
  EXPECT_EQ(0, memcmp(mac, want, 6));
  EXPECT_EQ(c.getMacAddress(mac, 5), ZD_ERR_INVALID_ARGS);
}

TEST(ZdGather, NumbersRunFromOneAndSkipZero) {
  unsigned short prev = zdNextGatherNumber();
  for (int i = 0; i < 70000; ++i) {
    unsigned short n = zdNextGatherNumber();
    ASSERT_NE(n, 0);
    ASSERT_EQ(n, prev == 65535 ? 1 : prev + 1);
    prev = n;
  }
}

TEST(ZdNodeInfo, AddressesTextsAndOrder) {
  CZdNodeInfo a, b;
  a.setIpAddress(0x0A010203);
  a.setPort(10);
  b.setIpAddress(0x0A010203);
  b.setPort(11);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a < b);
  b.setPort(10);
  b.setHostName("OTHER");
  EXPECT_TRUE(a == b);
  EXPECT_STREQ(CZdNodeInfo::ipAddress(0xAC100504), "172.16.5.4");
  a.setUserName(std::string(40, 'u').c_str());
  tagZDNODEID id;
  a.setNodeID(&id);
  EXPECT_EQ(strlen(id.userName), 31u);  // cut to fit with its terminator
  a.setUserName(nullptr);
  EXPECT_STREQ(a.userName(), "");
}

}  // namespace

namespace {

// A handler that blocks inside notify until released, or removes itself.
class Blocking : public CZdMsgIO {
 public:
  Blocking(CZdComms *ep, bool removeSelf) : m_ep(ep), m_removeSelf(removeSelf) {
    entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  ~Blocking() override {
    CloseHandle(entered);
    CloseHandle(release);
  }
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override {
    SetEvent(entered);
    if (m_removeSelf) return m_ep->remove(this) == 0 ? ZD_ERR_PROCESSED : 1;
    WaitForSingleObject(release, INFINITE);
    return ZD_ERR_PROCESSED;
  }
  HANDLE entered, release;

 private:
  CZdComms *m_ep;
  bool m_removeSelf;
};

CZdCommsMsgs *datagram() {
  CZdCommsMsgs *m = new CZdCommsMsgs;
  PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE);
  h->totalSize = ZD_MSG_HDR_SIZE;
  h->msgType = ZD_MSG_DATA;
  h->dataType = 9;
  m->add(new CZdCommsMsg(h));
  return m;
}

TEST(ZdDispatch, RemovalWaitsForCallsOnOtherThreads) {
  Sink sink;
  CZdComms ep(&sink);
  Blocking *h = new Blocking(&ep, false);
  ep.add(h);
  std::thread worker([&] {
    void *none = nullptr;
    EXPECT_EQ(ep.dispatch(&none, datagram()), 0);
  });
  ASSERT_EQ(WaitForSingleObject(h->entered, 5000), WAIT_OBJECT_0);
  std::atomic<bool> removed{false};
  std::thread remover([&] {
    ep.remove(h);
    removed = true;
  });
  Sleep(200);
  EXPECT_FALSE(removed);  // the call is still inside the handler
  SetEvent(h->release);
  remover.join();
  worker.join();
  EXPECT_TRUE(removed);
  delete h;  // no call is left inside it
}

TEST(ZdDispatch, AHandlerMayRemoveItselfDuringItsCall) {
  Sink sink;
  CZdComms ep(&sink);
  Blocking *h = new Blocking(&ep, true);
  ep.add(h);
  void *none = nullptr;
  EXPECT_EQ(ep.dispatch(&none, datagram()), 0);
  EXPECT_EQ(ep.msgHandlers().Find(h), nullptr);
  delete h;
}

}  // namespace
