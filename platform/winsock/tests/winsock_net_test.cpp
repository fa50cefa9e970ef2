// Datagrams and broadcasts of the sockets module, on a PC of the harness
// (this program re-runs itself there; nothing leaves the namespaces).
#include "wsload.h"

#include "../../../testsupport/netns_child.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const int g_inside = [] {
  netns::reexecInside(1, 1);
  return 0;
}();

class WinSockDgram : public ::testing::Test {
 protected:
  static Ws ws;
  static void SetUpTestSuite() {
    ws.load();
    WSADATA d;
    ASSERT_EQ(ws.WSAStartup(MAKEWORD(1, 1), &d), 0);
  }
  sockaddr_in addr(u_long ip, u_short port) { return ws.address(ip, port); }
  bool readable(SOCKET s, int ms) {
    fd_set r;
    FD_ZERO(&r);
    FD_SET(s, &r);
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    return ws.select(0, &r, nullptr, nullptr, &tv) == 1;
  }
};
Ws WinSockDgram::ws;

TEST_F(WinSockDgram, TooLongForTheBufferIsAnError) {
  SOCKET u = ws.socket(AF_INET, SOCK_DGRAM, 0), v = ws.socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = addr(INADDR_LOOPBACK, 0);
  ASSERT_EQ(ws.bind(u, (sockaddr *)&a, sizeof a), 0);
  int len = sizeof a;
  ASSERT_EQ(ws.getsockname(u, (sockaddr *)&a, &len), 0);
  ASSERT_EQ(ws.connect(v, (sockaddr *)&a, sizeof a), 0);
  ASSERT_EQ(ws.send(v, "0123456789", 10, 0), 10);
  ASSERT_TRUE(readable(u, 5000));
  u_long pending = 0;
  ASSERT_EQ(ws.ioctlsocket(u, FIONREAD, &pending), 0);
  EXPECT_EQ(pending, 10u);
  char buf[4];
  EXPECT_EQ(ws.recv(u, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(ws.WSAGetLastError(), WSAEMSGSIZE);
  ws.closesocket(u);
  ws.closesocket(v);
}

TEST_F(WinSockDgram, BroadcastNeedsTheOptionAndArrivesWithItsSource) {
  const u_long me = (10UL << 24) | (77UL << 16) | 11, bcast = (10UL << 24) | (77UL << 16) | 255;
  SOCKET r = ws.socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in any = addr(INADDR_ANY, 0);
  ASSERT_EQ(ws.bind(r, (sockaddr *)&any, sizeof any), 0);
  int len = sizeof any;
  ASSERT_EQ(ws.getsockname(r, (sockaddr *)&any, &len), 0);
  u_short port = ws.htons(any.sin_port);

  SOCKET s = ws.socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to = addr(bcast, port);
  EXPECT_EQ(ws.connect(s, (sockaddr *)&to, sizeof to), SOCKET_ERROR);  // no broadcast without the option
  EXPECT_EQ(ws.WSAGetLastError(), WSAEACCES);
  BOOL on = TRUE;
  ASSERT_EQ(ws.setsockopt(s, SOL_SOCKET, SO_BROADCAST, (const char *)&on, sizeof on), 0);
  ASSERT_EQ(ws.connect(s, (sockaddr *)&to, sizeof to), 0);
  ASSERT_EQ(ws.send(s, "hello", 5, 0), 5);
  ASSERT_TRUE(readable(r, 5000));
  char buf[64];
  sockaddr_in from{};
  int flen = sizeof from;
  ASSERT_EQ(ws.recvfrom(r, buf, sizeof buf, 0, (sockaddr *)&from, &flen), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(ws.htonl(from.sin_addr.s_addr), me);
  ws.closesocket(s);
  ws.closesocket(r);
}

}  // namespace

namespace {

TEST_F(WinSockDgram, UnknownNamesAndAddresses) {
  // The PC's own hosts file knows PC1; nothing else answers.
  hostent *he = ws.gethostbyname("PC1");
  ASSERT_NE(he, nullptr);
  EXPECT_EQ(((unsigned char *)he->h_addr_list[0])[3], 11);
  // The PC's own name (any case) answers its live interfaces, loopback last.
  he = ws.gethostbyname("pc1");
  ASSERT_NE(he, nullptr);
  std::vector<std::string> addrs;
  for (int i = 0; he->h_addr_list[i]; ++i) {
    const unsigned char *b = (const unsigned char *)he->h_addr_list[i];
    addrs.push_back(std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
                    std::to_string(b[3]));
  }
  EXPECT_EQ(addrs, (std::vector<std::string>{"10.77.0.11", "127.0.0.1"}));
  EXPECT_EQ(ws.gethostbyname("no-such-host.invalid"), nullptr);
  int e = ws.WSAGetLastError();  // no name server answers here
  EXPECT_TRUE(e == WSAHOST_NOT_FOUND || e == WSATRY_AGAIN) << e;
}

}  // namespace
