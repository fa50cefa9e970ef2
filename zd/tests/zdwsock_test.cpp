// Windows Sockets bound by name at run time: the failure values when the
// module or one of its names is missing, and the connect wrapper.
#include <windows.h>
#include <winsock.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "zdcomms.h"
#include "zddb_support.h"

namespace fs = std::filesystem;

namespace {

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *text) override {
    all += text;
    all += "\n";
    return 0;
  }
  std::string all;
};

// Runs this test program from a folder of its own, where the program folder
// holds the libraries but the sockets module only as `module` says.
int runChild(const std::string &module) {
  char tmpl[] = "/tmp/zdwsock.XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::copy_file("/proc/self/exe", dir / "t_child");
  for (const auto &e : fs::directory_iterator(K_OUT_DIR)) {
    std::string name = e.path().filename().string();
    if (e.path().extension() == ".so" && name != "WSOCK32.so") fs::create_symlink(e.path(), dir / name);
  }
  if (!module.empty()) fs::copy_file(module, dir / "WSOCK32.so");
  std::string out;
  std::string d = dir.string();
  int rc = zdtest::runProgram({d + "/t_child", "--gtest_filter=ZdWinsockChild.*"},
                              {"PATH=" + d, "K_WSOCK_CHILD=" + d, "K_MACHINE_DIR=" + d}, &out);
  fputs(out.c_str(), stdout);
  fs::remove_all(dir);
  return rc;
}

TEST(ZdWinsock, WithoutTheModuleEveryCallFails) { EXPECT_EQ(runChild(""), 0); }

TEST(ZdWinsock, AModuleLackingANameCountsAsMissing) {
  EXPECT_EQ(runChild(std::string(K_OUT_DIR) + "/wsock-partial/WSOCK32.so"), 0);
}

// Runs only inside runChild.
TEST(ZdWinsockChild, FailureValues) {
  const char *dir = getenv("K_WSOCK_CHILD");
  if (!dir) GTEST_SKIP() << "runs as a child of the tests above";
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  // Binding is not tried again, even once a complete module is there.
  fs::copy_file(std::string(K_OUT_DIR) + "/WSOCK32.so", fs::path(dir) / "WSOCK32.so",
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(gethostbyname("localhost"), nullptr);
  EXPECT_EQ(inet_ntoa(in_addr{}), nullptr);
  EXPECT_EQ(htons(1), 0);
  EXPECT_EQ(ntohl(1), 0u);
  EXPECT_EQ(WSAGetLastError(), 1);
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), nullptr), 1);
  fd_set set;
  FD_ZERO(&set);
  EXPECT_EQ(__WSAFDIsSet(0, &set), 1);
  EXPECT_EQ(select(0, &set, nullptr, nullptr, nullptr), SOCKET_ERROR);
  Sink sink;
  CZdComms ep(&sink);
  EXPECT_EQ(ep.init(ZD_ROLE_SLAVE), ZD_ERR_DYNALINK);
  EXPECT_NE(sink.all.find("Failure processing WinSock!"), std::string::npos);
  EXPECT_FALSE(ep.isInit());
}

TEST(ZdWinsock, ConnectWaitsForANonBlockingConnection) {
  SOCKET l = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  int len = sizeof a;
  ASSERT_EQ(getsockname(l, reinterpret_cast<sockaddr *>(&a), &len), 0);
  ASSERT_EQ(listen(l, 1), 0);
  u_long on = 1;
  SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(ioctlsocket(c, FIONBIO, &on), 0);
  EXPECT_GE(connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  closesocket(c);
  closesocket(l);
  c = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(ioctlsocket(c, FIONBIO, &on), 0);
  EXPECT_EQ(connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a), SOCKET_ERROR);  // refused
  closesocket(c);
}

// A listener whose queue is full drops the handshake: after the wait the
// connect fails instead of passing for connected.
TEST(ZdWinsock, ConnectThatNeverCompletesFails) {
  SOCKET l = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  int len = sizeof a;
  ASSERT_EQ(getsockname(l, reinterpret_cast<sockaddr *>(&a), &len), 0);
  ASSERT_EQ(listen(l, 0), 0);
  u_long on = 1;
  SOCKET filler = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(ioctlsocket(filler, FIONBIO, &on), 0);
  ASSERT_GE(connect(filler, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(ioctlsocket(c, FIONBIO, &on), 0);
  EXPECT_EQ(connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a), SOCKET_ERROR);
  closesocket(c);
  closesocket(filler);
  closesocket(l);
}

}  // namespace
