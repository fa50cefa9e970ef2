// Node objects: stored path and name forms, the network form of a path
// (UNC, network drive, local drive), the computer name, the console node's
// endpoint on demand, copies, and discovery through the node files.
#include <windows.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pccompname.h"
#include "pcfileio.h"
#include "pcnode.h"
#include "pcxlat.h"
#include "zdnode.h"

namespace {

std::string g_share;
const bool g_env = [] {
  static char dir[] = "/tmp/zdnode_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  g_share = std::string(dir) + "/share";
  mkdir(g_share.c_str(), 0777);
  setenv("K_UNC", ("M:\\\\FILESRV\\Public=" + g_share).c_str(), 1);
  setenv("K_COMPUTERNAME", "WORKSTATION7", 1);
  return true;
}();

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

class Console : public CZdNodeConsole {
 public:
  using CZdNodeConsole::CZdNodeConsole;
};

TEST(ZdXlat, NetworkFormsOfPaths) {
  struct Case {
    const char *path;
    CPcXlatRedir::tagRESULT result;
    const char *out;
  } cases[] = {
      {"\\\\server\\share\\dir", CPcXlatRedir::xlatOk, "\\\\SERVER\\SHARE\\DIR"},
      {"//server/share/dir", CPcXlatRedir::xlatOk, "\\\\SERVER\\SHARE\\DIR"},
      {"M:\\data\\cdp", CPcXlatRedir::xlatOk, "\\\\FILESRV\\Public\\DATA\\CDP"},
      {"c:/tmp/./cdp", CPcXlatRedir::xlatLocalDrive, "C:\\TMP\\CDP"},
      {"Q:\\nothing", CPcXlatRedir::xlatBadDevice, nullptr},
  };
  for (const Case &c : cases) {
    CPcXlatRedir x;
    char out[260] = "";
    EXPECT_EQ(x.xlat(c.path, out, sizeof out), c.result) << c.path;
    if (c.out) {
      EXPECT_STREQ(out, c.out) << c.path;
    }
  }
  CPcXlatRedir x;
  char small[8];
  EXPECT_EQ(x.xlat("\\\\server\\share\\dir", small, sizeof small), CPcXlatRedir::xlatMoreData);
  EXPECT_EQ(x.xlat("c:\\tmp\\a\\long\\path", small, sizeof small), CPcXlatRedir::xlatMoreData);
}

TEST(ZdNode, PathAndNameFormsAndTheNetworkPath) {
  Console node("c:/tmp/cdp");
  EXPECT_STREQ(node.netPath(), "C:\\TMP\\CDP");
  node.setComputerName("pc12");
  EXPECT_STREQ(node.computerName(), "PC12");

  struct Case {
    const char *path, *want;
  } cases[] = {
      {"c:\\tmp\\cdp", "\\\\PC12\\C\\TMP\\CDP"},
      {"\\\\filesrv\\public\\cdp", "\\\\FILESRV\\PUBLIC\\CDP"},
      {"m:\\cdp", "\\\\FILESRV\\Public\\CDP"},
      {"Q:\\cdp", "<error>"},
  };
  for (const Case &c : cases) {
    char *p = CZdNodeBase::networkPath(c.path, node.computerName());
    EXPECT_STREQ(p, c.want) << c.path;
    delete[] p;
  }
  std::string deep = "c:\\" + std::string(254, 'a');
  char *p = CZdNodeBase::networkPath(deep.c_str(), "PC12");
  EXPECT_STREQ(p, "<error>");
  delete[] p;
}

TEST(ZdNode, TheComputerNameComesFromTheMachine) {
  CPcComputerName name;
  EXPECT_STREQ(name.computerName(), "WORKSTATION7");
}

TEST(ZdNode, TheConsoleStartsItsEndpointOnDemand) {
  Sink sink;
  Console node("c:/tmp/cdp");
  ASSERT_EQ(node.init(&sink, ""), 0);
  EXPECT_STREQ(node.computerName(), "WORKSTATION7");
  ASSERT_NE(node.comms(), nullptr);
  EXPECT_EQ(node.safeComms(), node.comms());
  EXPECT_EQ(node.comms()->isInit(), 0);
  EXPECT_EQ(node.comms()->io(), &sink);

  // A second init replaces the endpoint; a malformed address text is ignored.
  ASSERT_EQ(node.init(&sink, "020000000009"), 0);
  const BYTE want[6] = {2, 0, 0, 0, 0, 9};
  EXPECT_EQ(memcmp(node.macAddress(), want, 6), 0);
  BYTE mac[6];
  ASSERT_EQ(node.comms()->getMacAddress(mac, 6), 0);
  EXPECT_EQ(memcmp(mac, want, 6), 0);
  EXPECT_EQ(node.init(&sink, "not-an-address"), 0);
  ASSERT_NE(node.comms(), nullptr);
  ASSERT_EQ(node.init(&sink, "020000000009"), 0);

  ASSERT_EQ(node.initComms(), 0);
  EXPECT_EQ(node.comms()->isInit(), 1);
  EXPECT_EQ(node.comms()->role(), ZD_ROLE_CONSOLE);
  EXPECT_EQ(node.poll(1000), 0);

  {
    // A copy shares the endpoint and frees nothing.
    Console copy(node);
    EXPECT_EQ(copy.isCopy(), 1);
    EXPECT_EQ(copy.comms(), node.comms());
    EXPECT_STREQ(copy.netPath(), node.netPath());
    CZdNodeBase *fresh = node.newObject(node);
    EXPECT_EQ(fresh->isCopy(), 0);
    EXPECT_EQ(fresh->comms(), nullptr);
    EXPECT_STREQ(fresh->netPath(), "C:\\TMP\\CDP");
    delete fresh;
  }
  EXPECT_EQ(node.comms()->isInit(), 1);
  EXPECT_EQ(node.shutdown(), 0);
  EXPECT_EQ(node.comms(), nullptr);
}

class Discover : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/zdnode_cdp.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    cdp = dir;
  }
  void TearDown() override { (void)!system(("rm -rf '" + cdp + "'").c_str()); }
  std::string cdp;
};

TEST_F(Discover, NoLiveMasterLeavesTheIdentityAlone) {
  Sink sink;
  struct Case {
    std::string path;
    short rc;
  } cases[] = {{cdp, ZD_ERR_NO_MASTER}, {cdp + "/missing", ZD_ERR_INVALID_CDP}};
  for (const Case &c : cases) {
    Console node(c.path.c_str());
    ASSERT_EQ(node.init(&sink, ""), 0);
    tagZDNODEID id;
    memset(&id, 0xAB, sizeof id);
    EXPECT_EQ(node.discover(&id), c.rc) << c.path;
    EXPECT_EQ(id.ipAddress, 0xABABABABUL);
  }
}

TEST_F(Discover, TheMasterWrittenByAnotherProcessIsFound) {
  const BYTE mac[6] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
  int ready[2], hold[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(hold), 0);
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    close(hold[1]);
    CPcFileIOStream io;
    CPcFileNet agent(cdp.c_str(), mac, 6, &io, 1);
    agent.data().setUserName("agent");
    agent.data().setHostName("PC1");
    agent.data().setDomainName(std::string(256, 'd').c_str());  // longer than an identity holds
    agent.data().setIpAddress(0x0A4D000BUL);
    agent.data().setPort(6001);
    char c = agent.init(1) == 0 ? 'r' : 'x';
    (void)!write(ready[1], &c, 1);
    (void)!read(hold[0], &c, 1);
    _exit(0);
  }
  close(ready[1]);
  close(hold[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'r');

  Sink sink;
  Console node(cdp.c_str());
  ASSERT_EQ(node.init(&sink, ""), 0);
  tagZDNODEID id;
  memset(&id, 0xAB, sizeof id);
  EXPECT_EQ(node.discover(&id), 0);
  EXPECT_EQ(id.ipAddress, 0x0A4D000BUL);
  EXPECT_EQ(id.port, 6001);
  EXPECT_STREQ(id.userName, "agent");
  EXPECT_STREQ(id.hostName, "PC1");
  EXPECT_EQ(strlen(id.domainName), sizeof id.domainName - 1);
  EXPECT_EQ(memcmp(id.macAddress, mac, 6), 0);

  close(hold[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  close(ready[0]);
}

}  // namespace
