// The sockets module, bound by name as the system binds it.
#include "wsload.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

class WinSock : public ::testing::Test {
 protected:
  static Ws ws;
  static void SetUpTestSuite() {
    ws.load();
    WSADATA d;
    ASSERT_EQ(ws.WSAStartup(MAKEWORD(1, 1), &d), 0);
    EXPECT_EQ(d.wVersion, 0x0101);
    EXPECT_GT(d.iMaxUdpDg, 1208);
  }
  static void TearDownTestSuite() { ws.WSACleanup(); }

  sockaddr_in loop(u_short port) { return ws.address(INADDR_LOOPBACK, port); }
  void nonblock(SOCKET s) {
    u_long on = 1;
    ASSERT_EQ(ws.ioctlsocket(s, FIONBIO, &on), 0);
  }
  // A non-blocking listening socket on an ephemeral loopback port.
  SOCKET listener(u_short &port) {
    SOCKET l = ws.socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(l, INVALID_SOCKET);
    sockaddr_in a = loop(0);
    EXPECT_EQ(ws.bind(l, (sockaddr *)&a, sizeof a), 0);
    int len = sizeof a;
    EXPECT_EQ(ws.getsockname(l, (sockaddr *)&a, &len), 0);
    port = ws.htons(a.sin_port);
    EXPECT_EQ(ws.listen(l, 1), 0);
    nonblock(l);
    return l;
  }
  int waitFor(SOCKET s, int which, int ms) {
    fd_set sets[3];
    for (auto &f : sets) FD_ZERO(&f);
    FD_SET(s, &sets[which]);
    if (which == 1) FD_SET(s, &sets[2]);
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    int n = ws.select(0, &sets[0], &sets[1], &sets[2], &tv);
    if (n <= 0) return n;
    if (which == 1 && FD_ISSET_(s, &sets[2])) return -2;  // failed connect
    return FD_ISSET_(s, &sets[which]) ? 1 : 0;
  }
  static bool FD_ISSET_(SOCKET s, fd_set *f) { return ws.isSet(s, f) != 0; }
};
Ws WinSock::ws;

// A short read takes what the kernel holds; the rest is what select,
// FIONREAD and the next reads see, in order, and a closed socket's rest is
// gone with it.
TEST_F(WinSock, ReadAheadKeepsTheStreamWhole) {
  u_short port;
  SOCKET l = listener(port);
  auto pair = [&](SOCKET &c, SOCKET &s) {
    c = ws.socket(AF_INET, SOCK_STREAM, 0);
    nonblock(c);
    sockaddr_in a = loop(port);
    ws.connect(c, (sockaddr *)&a, sizeof a);
    ASSERT_EQ(waitFor(c, 1, 5000), 1);
    ASSERT_EQ(waitFor(l, 0, 5000), 1);
    s = ws.accept(l, nullptr, nullptr);
    ASSERT_NE(s, INVALID_SOCKET);
  };
  SOCKET c, s;
  pair(c, s);
  char buf[256];
  ASSERT_EQ(ws.send(c, "hello world", 11, 0), 11);
  ASSERT_EQ(waitFor(s, 0, 5000), 1);
  ASSERT_EQ(ws.recv(s, buf, 4, 0), 4);
  EXPECT_EQ(std::string(buf, 4), "hell");
  u_long pending = 0;
  ASSERT_EQ(ws.ioctlsocket(s, FIONREAD, &pending), 0);
  EXPECT_EQ(pending, 7u);
  EXPECT_EQ(waitFor(s, 0, 0), 1);
  // With another socket in the sets, both are reported.
  fd_set r, w;
  FD_ZERO(&r);
  FD_ZERO(&w);
  FD_SET(s, &r);
  FD_SET(c, &w);
  timeval now{0, 0};
  EXPECT_EQ(ws.select(0, &r, &w, nullptr, &now), 2);
  ASSERT_EQ(ws.recv(s, buf, 3, MSG_PEEK), 3);
  EXPECT_EQ(std::string(buf, 3), "o w");
  sockaddr_in from;
  memset(&from, 0x55, sizeof from);
  int fromLen = sizeof from;
  ASSERT_EQ(ws.recvfrom(s, buf, sizeof buf, 0, (sockaddr *)&from, &fromLen), 7);
  EXPECT_EQ(std::string(buf, 7), "o world");
  EXPECT_EQ(fromLen, 0);
  ASSERT_EQ(ws.ioctlsocket(s, FIONREAD, &pending), 0);
  EXPECT_EQ(pending, 0u);
  EXPECT_EQ(ws.recv(s, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(ws.WSAGetLastError(), WSAEWOULDBLOCK);

  // 200,000 bytes read in pieces of every size arrive whole and in order.
  std::string sent(200000, 0);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = char(i * 7 + i / 251);
  std::string got;
  size_t off = 0;
  for (int step = 1; got.size() < sent.size(); step = step % 9000 + 37) {
    if (off < sent.size()) {
      int n = ws.send(c, sent.data() + off, int(std::min<size_t>(sent.size() - off, 16384)), 0);
      if (n > 0) off += size_t(n);
    }
    if (waitFor(s, 0, 1000) != 1) continue;
    std::string piece(size_t(step), 0);
    int n = ws.recv(s, piece.data(), step, 0);
    if (n > 0) got.append(piece.data(), size_t(n));
    ASSERT_TRUE(n > 0 || ws.WSAGetLastError() == WSAEWOULDBLOCK);
  }
  EXPECT_TRUE(got == sent);

  // The end of the stream follows the bytes read ahead.
  ASSERT_EQ(ws.send(c, "abc", 3, 0), 3);
  ASSERT_EQ(ws.shutdown(c, SD_SEND), 0);
  ASSERT_EQ(waitFor(s, 0, 5000), 1);
  ASSERT_EQ(ws.recv(s, buf, 1, 0), 1);
  ASSERT_EQ(ws.recv(s, buf, 10, 0), 2);
  EXPECT_EQ(std::string(buf, 2), "bc");
  ASSERT_EQ(waitFor(s, 0, 5000), 1);
  EXPECT_EQ(ws.recv(s, buf, 10, 0), 0);
  ws.closesocket(c);
  ws.closesocket(s);

  // Bytes read ahead on a socket that is then closed do not reach the next
  // socket made on its number.
  pair(c, s);
  ASSERT_EQ(ws.send(c, "xyz", 3, 0), 3);
  ASSERT_EQ(waitFor(s, 0, 5000), 1);
  ASSERT_EQ(ws.recv(s, buf, 1, 0), 1);
  SOCKET old = s;
  ws.closesocket(s);
  SOCKET c2, s2;
  pair(c2, s2);
  EXPECT_TRUE(c2 == old || s2 == old);  // the number is reused
  SOCKET reader = c2 == old ? c2 : s2, writer = c2 == old ? s2 : c2;
  ASSERT_EQ(ws.send(writer, "Z", 1, 0), 1);
  ASSERT_EQ(waitFor(reader, 0, 5000), 1);
  ASSERT_EQ(ws.recv(reader, buf, 10, 0), 1);
  EXPECT_EQ(buf[0], 'Z');
  ws.closesocket(c);
  ws.closesocket(c2);
  ws.closesocket(s2);
  ws.closesocket(l);
}

TEST_F(WinSock, NonBlockingConnectAcceptAndTransfer) {
  u_short port;
  SOCKET l = listener(port);
  SOCKET c = ws.socket(AF_INET, SOCK_STREAM, 0);
  nonblock(c);
  sockaddr_in a = loop(port);
  int rc = ws.connect(c, (sockaddr *)&a, sizeof a);
  if (rc != 0) {
    EXPECT_EQ(ws.WSAGetLastError(), WSAEWOULDBLOCK);
  }
  ASSERT_EQ(waitFor(c, 1, 5000), 1);
  int err = -1, len = sizeof err;
  ASSERT_EQ(ws.getsockopt(c, SOL_SOCKET, SO_ERROR, (char *)&err, &len), 0);
  EXPECT_EQ(err, 0);

  ASSERT_EQ(waitFor(l, 0, 5000), 1);
  sockaddr_in peer{};
  int plen = sizeof peer;
  SOCKET s = ws.accept(l, (sockaddr *)&peer, &plen);
  ASSERT_NE(s, INVALID_SOCKET);
  EXPECT_EQ(peer.sin_addr.s_addr, ws.htonl(INADDR_LOOPBACK));
  // The accepted socket is non-blocking like the listener: nothing to read yet.
  char buf[64];
  EXPECT_EQ(ws.recv(s, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(ws.WSAGetLastError(), WSAEWOULDBLOCK);

  ASSERT_EQ(ws.send(c, "hello", 5, 0), 5);
  ASSERT_EQ(waitFor(s, 0, 5000), 1);
  u_long pending = 0;
  ASSERT_EQ(ws.ioctlsocket(s, FIONREAD, &pending), 0);
  EXPECT_EQ(pending, 5u);
  ASSERT_EQ(ws.recv(s, buf, sizeof buf, 0), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");

  // The peer closes: end of stream reads as 0 and sending fails without a signal.
  ASSERT_EQ(ws.shutdown(c, SD_SEND), 0);
  ASSERT_EQ(waitFor(s, 0, 5000), 1);
  EXPECT_EQ(ws.recv(s, buf, sizeof buf, 0), 0);
  ws.closesocket(c);
  int sent = 0;
  for (int i = 0; i < 50 && sent != SOCKET_ERROR; ++i) {
    sent = ws.send(s, "x", 1, 0);
    usleep(2000);
  }
  EXPECT_EQ(sent, SOCKET_ERROR);
  int e = ws.WSAGetLastError();
  EXPECT_TRUE(e == WSAECONNRESET || e == WSAESHUTDOWN) << e;
  ws.closesocket(s);
  ws.closesocket(l);
}

// The blocking mode as FIONBIO last set it, whichever way, on the socket
// itself and on the connections a listener accepts; a closed handle whose
// number comes back as a plain file is no socket.
TEST_F(WinSock, BlockingModeFollowsFionbioAndCloseForgetsTheSocket) {
  u_short port;
  SOCKET l = listener(port);
  auto nonBlocking = [](SOCKET s) { return (fcntl(int(s), F_GETFL) & O_NONBLOCK) != 0; };
  EXPECT_TRUE(nonBlocking(l));
  for (u_long mode : {0UL, 1UL, 0UL}) {
    ASSERT_EQ(ws.ioctlsocket(l, FIONBIO, &mode), 0);
    EXPECT_EQ(nonBlocking(l), mode != 0);
    SOCKET c = ws.socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loop(port);
    ASSERT_EQ(ws.connect(c, (sockaddr *)&a, sizeof a), 0);
    EXPECT_FALSE(nonBlocking(c));
    ASSERT_EQ(waitFor(l, 0, 5000), 1);
    SOCKET s = ws.accept(l, nullptr, nullptr);
    ASSERT_NE(s, INVALID_SOCKET);
    EXPECT_EQ(nonBlocking(s), mode != 0) << mode;
    ws.closesocket(s);
    ws.closesocket(c);
  }
  int fd = int(l);
  ASSERT_EQ(ws.closesocket(l), 0);
  int nul = open("/dev/null", O_RDONLY);
  ASSERT_EQ(dup2(nul, fd), fd);
  close(nul);
  u_long pending = 0;
  EXPECT_EQ(ws.ioctlsocket(SOCKET(fd), FIONREAD, &pending), SOCKET_ERROR);
  EXPECT_EQ(ws.WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(ws.closesocket(SOCKET(fd)), SOCKET_ERROR);
  close(fd);
}

TEST_F(WinSock, RefusedConnectReadsBackItsError) {
  u_short port;
  SOCKET l = listener(port);
  ws.closesocket(l);  // nothing listens on the port now
  SOCKET c = ws.socket(AF_INET, SOCK_STREAM, 0);
  nonblock(c);
  sockaddr_in a = loop(port);
  if (ws.connect(c, (sockaddr *)&a, sizeof a) != 0) {
    EXPECT_EQ(ws.WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(waitFor(c, 1, 5000), -2);
  }
  int err = 0, len = sizeof err;
  ASSERT_EQ(ws.getsockopt(c, SOL_SOCKET, SO_ERROR, (char *)&err, &len), 0);
  EXPECT_EQ(err, WSAECONNREFUSED);
  ws.closesocket(c);
}

TEST_F(WinSock, SelectTakesAnyDescriptorNumber) {
  u_short port;
  SOCKET l = listener(port);
  // A socket numbered far beyond the C library's bit set.
  int high = fcntl(int(l), F_DUPFD_CLOEXEC, 3000);
  ASSERT_GE(high, 3000);
  SOCKET c = ws.socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loop(port);
  ASSERT_EQ(ws.connect(c, (sockaddr *)&a, sizeof a), 0);
  EXPECT_EQ(waitFor(SOCKET(high), 0, 5000), 1);
  // A set of a live and an idle socket reports only the live one.
  fd_set r;
  FD_ZERO(&r);
  FD_SET(c, &r);
  FD_SET(SOCKET(high), &r);
  FD_SET(SOCKET(high), &r);  // added once only
  EXPECT_EQ(r.fd_count, 2u);
  timeval tv{0, 0};
  EXPECT_EQ(ws.select(0, &r, nullptr, nullptr, &tv), 1);
  EXPECT_TRUE(FD_ISSET_(SOCKET(high), &r));
  EXPECT_FALSE(FD_ISSET_(c, &r));
  // Bad handles and empty sets are errors.
  fd_set bad;
  FD_ZERO(&bad);
  EXPECT_EQ(ws.select(0, &bad, nullptr, nullptr, &tv), SOCKET_ERROR);
  EXPECT_EQ(ws.WSAGetLastError(), WSAEINVAL);
  FD_SET(SOCKET(999999), &bad);
  EXPECT_EQ(ws.select(0, &bad, nullptr, nullptr, &tv), SOCKET_ERROR);
  EXPECT_EQ(ws.WSAGetLastError(), WSAENOTSOCK);
  close(high);
  ws.closesocket(c);
  ws.closesocket(l);
}

TEST_F(WinSock, ErrorsAndNames) {
  EXPECT_EQ(ws.socket(AF_IPX, SOCK_DGRAM, 1000), INVALID_SOCKET);
  EXPECT_EQ(ws.WSAGetLastError(), WSAEAFNOSUPPORT);
  EXPECT_EQ(ws.closesocket(INVALID_SOCKET), SOCKET_ERROR);
  EXPECT_EQ(ws.WSAGetLastError(), WSAENOTSOCK);
  int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);  // a descriptor that is no socket
  EXPECT_EQ(ws.closesocket(SOCKET(fd)), SOCKET_ERROR);
  EXPECT_EQ(ws.WSAGetLastError(), WSAENOTSOCK);
  close(fd);

  struct { const char *text; unsigned long net; } cases[] = {
      {"10.1.2.3", 0x0302010aUL}, {"192.0.2.1", 0x010200c0UL}, {"127.1", 0x0100007fUL},
      {"255.255.255.255", INADDR_NONE}, {"1.2.3.256", INADDR_NONE}, {"abc", INADDR_NONE}, {"", INADDR_NONE}};
  for (auto &c : cases) EXPECT_EQ(ws.inet_addr(c.text), c.net) << c.text;
  in_addr ia;
  ia.s_addr = ws.inet_addr("172.16.5.4");
  EXPECT_STREQ(ws.inet_ntoa(ia), "172.16.5.4");

  char name[256];
  ASSERT_EQ(ws.gethostname(name, sizeof name), 0);
  char host[256];
  gethostname(host, sizeof host);  // the C library's, for comparison
  EXPECT_STREQ(name, host);
  EXPECT_EQ(ws.gethostname(name, 1), SOCKET_ERROR);
  EXPECT_EQ(ws.WSAGetLastError(), WSAEFAULT);

  hostent *he = ws.gethostbyname("localhost");
  ASSERT_NE(he, nullptr);
  EXPECT_EQ(he->h_addrtype, AF_INET);
  EXPECT_EQ(he->h_length, 4);
  ASSERT_NE(he->h_addr_list[0], nullptr);
  EXPECT_EQ(((unsigned char *)he->h_addr_list[0])[0], 127);

  WSADATA d;
  EXPECT_EQ(ws.WSAStartup(MAKEWORD(1, 0), &d), WSAVERNOTSUPPORTED);
}

}  // namespace
